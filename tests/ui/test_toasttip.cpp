// The message popup: the picture of each kind, two seconds on screen, replacement of a message
// that is still showing, its look, and where it appears; the message log it keeps, the hint that
// stays until closed, and its place above its window.
#include <QClipboard>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "ui/messagelogbutton.h"
#include "ui/messagelogview.h"
#include "ui/toasttip.h"

namespace {

// Counts how often the popup is hidden, to see that a replaced message is closed first.
class HideCounter : public QObject {
public:
    int hides = 0;
    // Runs before the popup handles the event. Returning false passes the event on, so counting
    // does not change how the popup behaves.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) ++hides;
        return false;
    }
};

// Reads the picture back from the label as an image, so that it can be compared pixel by pixel
// with the resource.
QImage labelImage(const ToastTip& toast) { return toast.statusImg->pixmap(Qt::ReturnByValue).toImage(); }

// A window that asks for its messages through a signal, as a window does from its worker threads.
class Asker : public QWidget {
    Q_OBJECT
signals:
    // The parameters match ToastTip::showText, so the signal can be connected to it directly.
    void ask(const QString& kind, const QString& text);
};

}  // namespace

class TestToastTip : public QObject {
    Q_OBJECT

private slots:
    void kindChoosesPicture_data();
    void kindChoosesPicture();
    void hidesAfterTwoSeconds();
    void newMessageReplacesShownOne();
    void shadowAlphas();
    void look();
    void appearsOverTheWindowThatShowsIt_data();
    void appearsOverTheWindowThatShowsIt();
    void everyMessageGoesIntoTheLog();
    void logKeepsTheLastTwoHundred();
    void logOpensFromTheToastAndTheButton_data();
    void logOpensFromTheToastAndTheButton();
    void lastingHintStaysUntilClosed();
    void longTextWrapsToTheWindow();
    void drawnAboveItsWindow();
};

// Only the exact strings "success" and "error" have a picture of their own; the empty, unknown and
// differently cased kinds fall back to the info picture.
void TestToastTip::kindChoosesPicture_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("picture");
    QTest::newRow("success") << "success"
                             << ":/images/success.png";
    QTest::newRow("error") << "error"
                           << ":/images/error.png";
    QTest::newRow("info") << "info"
                          << ":/images/info.png";
    QTest::newRow("empty kind") << ""
                                << ":/images/info.png";
    QTest::newRow("other kind") << "warning"
                                << ":/images/info.png";
    QTest::newRow("kind is case sensitive") << "Success"
                                            << ":/images/info.png";
}

void TestToastTip::kindChoosesPicture() {
    QFETCH(QString, kind);
    QFETCH(QString, picture);
    ToastTip toast;
    // The spy has to be attached before showText, or the emission made during that call would be
    // missed.
    QSignalSpy shown(&toast, &ToastTip::shown);
    toast.showText(kind, "message text");

    QCOMPARE(toast.imagePath(), picture);
    // The static mapping must give the same path as the popup reports for itself.
    QCOMPARE(ToastTip::imagePathForKind(kind), picture);
    QVERIFY(toast.statusImg->hasScaledContents());  // stretched to the 25 x 25 label
    // The kind is kept as it was given even when the picture falls back: "warning" shows the info
    // picture, yet kind() still returns "warning".
    QCOMPARE(toast.kind(), kind);
    QCOMPARE(toast.text(), QString("message text"));
    QCOMPARE(toast.tipLabel->text(), QString("message text"));
    QVERIFY(toast.isShow);
    QVERIFY(toast.isVisible());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toString(), kind);
    QCOMPARE(shown.at(0).at(1).toString(), QString("message text"));

    // Checked before the pixels are compared: a missing resource loads as a null pixmap, and two
    // null images would compare as equal.
    QVERIFY2(QFile::exists(picture), qPrintable("picture missing from the resources: " + picture));
    QCOMPARE(labelImage(toast), QPixmap(picture).toImage());
}

void TestToastTip::hidesAfterTwoSeconds() {
    ToastTip toast;
    QElapsedTimer clock;
    // Started before showText, so the measured time covers the popup's whole stay on screen.
    clock.start();
    toast.showText("success", "saved");
    QCOMPARE(toast.timer->interval(), 2000);
    QVERIFY(toast.timer->isActive());

    // Runs the event loop until the popup is hidden. The 5000 ms are only an upper limit; the wait
    // ends as soon as the condition holds.
    QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 5000);
    // The lower bound leaves 5 ms of slack below the 2000 ms interval.
    QVERIFY2(clock.elapsed() >= 1995, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!toast.isShow);
    QVERIFY(!toast.timer->isActive());
    // The last message stays readable after the popup has gone.
    QCOMPARE(toast.text(), QString("saved"));
    QCOMPARE(toast.kind(), QString("success"));
}

void TestToastTip::newMessageReplacesShownOne() {
    ToastTip toast;
    HideCounter counter;
    toast.installEventFilter(&counter);

    toast.showText("error", "first");
    QVERIFY(toast.isVisible());
    // Let part of the first message's time run out, so that a restarted timer is told apart.
    QTRY_VERIFY_WITH_TIMEOUT(toast.timer->remainingTime() <= 1200, 5000);
    // A stopped timer reports a remaining time of -1, which would also end the wait above. This
    // check shows that the first message is still up when the second one arrives.
    QVERIFY(toast.isVisible());

    QElapsedTimer clock;
    clock.start();
    toast.showText("", "second");
    // No event loop runs between showText and this line, so the hide must have happened inside the
    // call itself.
    QCOMPARE(counter.hides, 1);  // the first message was closed before the second was shown
    QVERIFY(toast.isVisible());
    QVERIFY(toast.isShow);
    QCOMPARE(toast.text(), QString("second"));
    QCOMPARE(toast.imagePath(), QString(":/images/info.png"));
    // The first message had at most 1200 ms left, so a timer that merely ran on would fail here,
    // while one restarted at 2000 ms passes.
    QVERIFY(toast.timer->remainingTime() > 1500);

    // The second message gets its own full two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 5000);
    QVERIFY2(clock.elapsed() >= 1995, qPrintable(QString::number(clock.elapsed())));
    // The second hide is the one made when the time of the second message runs out.
    QCOMPARE(counter.hides, 2);
    QVERIFY(!toast.isShow);
}

void TestToastTip::shadowAlphas() {
    // The ten values fall from 150 to 0 and equal 150 - 50 * sqrt(i), cut to an integer, for i
    // from 0 to 9: i = 2 gives 79.29, so 79, and i = 8 gives 8.58, so 8.
    const std::array<int, 10> expected = {150, 100, 79, 63, 50, 38, 27, 17, 8, 0};
    QVERIFY(ToastTip::shadowAlphas() == expected);
}

void TestToastTip::look() {
    ToastTip toast;
    QVERIFY(toast.parentWidget() == nullptr);
    const Qt::WindowFlags flags = toast.windowFlags();
    QVERIFY(flags & Qt::FramelessWindowHint);
    QVERIFY(flags & Qt::WindowStaysOnTopHint);
    QVERIFY(toast.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(!toast.isModal());
    QCOMPARE(toast.border_width, 20);
    QCOMPARE(toast.statusImg->size(), QSize(25, 25));
    // Equal minimum and maximum sizes keep a layout from stretching or squeezing the picture.
    QCOMPARE(toast.statusImg->minimumSize(), QSize(25, 25));
    QCOMPARE(toast.statusImg->maximumSize(), QSize(25, 25));
    QCOMPARE(toast.tipLabel->font().family(), QString("Microsoft YaHei"));
    QCOMPARE(toast.tipLabel->font().pixelSize(), 15);
    QVERIFY(!toast.isShow);

    toast.showText("info", "A message long enough to size the popup");
    // The popup must be wider than the text drawn in the label's own font, so its width has to
    // follow the message.
    QVERIFY(toast.width() > toast.tipLabel->fontMetrics().horizontalAdvance(toast.text()));

    // The white card from (9, 9) on, clear corners outside the shadow's rounding.
    QImage image(toast.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without this fill the alpha checks in the corners would
    // mean nothing.
    image.fill(Qt::transparent);
    // With DrawChildren alone, QWidget::render leaves out the window background, so the corners
    // stay transparent unless the popup paints there.
    toast.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const int midY = toast.height() / 2;
    QCOMPARE(QColor(image.pixel(12, midY)), QColor(Qt::white));
    // The mirror image of column 12: width - 1 - 12 = width - 13.
    QCOMPARE(QColor(image.pixel(toast.width() - 13, midY)), QColor(Qt::white));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(toast.width() - 1, toast.height() - 1)), 0);
}

// The second column tells which centre is expected: that of the window when true, that of the
// primary screen's available area when false.
void TestToastTip::appearsOverTheWindowThatShowsIt_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("overWindow");
    QTest::newRow("host window") << "host" << true;
    QTest::newRow("window whose signal asks") << "signal" << true;
    QTest::newRow("active window") << "active" << true;
    QTest::newRow("host hidden, no other window") << "hidden host" << false;
    QTest::newRow("no window at all") << "none" << false;
}

void TestToastTip::appearsOverTheWindowThatShowsIt() {
    QFETCH(QString, how);
    QFETCH(bool, overWindow);
    // Off the screen's middle, so that centred over it and centred on the screen differ.
    Asker window;
    window.setGeometry(40, 30, 360, 260);
    if (how != "none") {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    ToastTip toast;
    if (how == "host" || how == "hidden host") toast.setHostWindow(&window);
    // The host is set while visible and hidden afterwards, so the popup has to look at its
    // visibility when the message is shown, not when the host is set.
    if (how == "hidden host") window.hide();
    if (how == "active") {
        QApplication::setActiveWindow(&window);
        QTRY_VERIFY(window.isActiveWindow());
    }
    const QString text = "Saved";
    if (how == "signal") {
        // No host is set in this row; this connection is what links the window to the popup. Both
        // live in the same thread, so showText runs inside the emit and the popup is already
        // visible when it returns.
        connect(&window, &Asker::ask, &toast, &ToastTip::showText);
        emit window.ask("success", text);
    } else {
        toast.showText("success", text);
    }
    QVERIFY(toast.isVisible());

    const QPoint expected = overWindow ? window.frameGeometry().center()
                                       : QGuiApplication::primaryScreen()->availableGeometry().center();
    const QPoint centre = toast.frameGeometry().center();
    // Two pixels in total, horizontal plus vertical, allow for the rounding of centres when a
    // width or height is even.
    QVERIFY2((centre - expected).manhattanLength() <= 2,
             qPrintable(QString("centre (%1, %2), expected (%3, %4)")
                            .arg(centre.x())
                            .arg(centre.y())
                            .arg(expected.x())
                            .arg(expected.y())));
}

void TestToastTip::everyMessageGoesIntoTheLog() {
    ToastTip toast;
    toast.showText("success", "Saved");
    toast.showText("error", "Failed to open the serial port: /dev/ttyS0");
    toast.showLasting("", "On Linux, join the group");
    const auto& entries = toast.messageLog().entries();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries[1].kind, QString("error"));
    QCOMPARE(entries[1].text, QString("Failed to open the serial port: /dev/ttyS0"));
    QVERIFY(entries[0].time.isValid() && entries[0].time <= entries[2].time);

    // Each language names the kinds in its own words; the text stays as it was shown.
    toast.setLanguage("cn");
    toast.openLog();
    MessageLogView* view = toast.logView();
    QVERIFY(view);
    const QStringList lines = view->lines->toPlainText().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].endsWith(QString::fromUtf8("  成功  Saved")), qPrintable(lines[0]));
    QVERIFY2(lines[1].contains(QString::fromUtf8("  错误  Failed to open")), qPrintable(lines[1]));
    QVERIFY2(lines[2].contains(QString::fromUtf8("  信息  ")), qPrintable(lines[2]));
    QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d  ").match(lines[0]).hasMatch());
    toast.setLanguage("en");
    QVERIFY(view->lines->toPlainText().contains("  Error  Failed to open"));

    // Selectable and copyable: read-only, and Copy all puts every line on the clipboard.
    QVERIFY(view->lines->isReadOnly());
    QVERIFY(view->lines->textInteractionFlags() & Qt::TextSelectableByMouse);
    QApplication::clipboard()->clear();
    QTest::mouseClick(view->copyButton, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), view->lines->toPlainText());

    // An open log follows the messages as they come.
    toast.showText("info", "one more");
    QVERIFY(view->lines->toPlainText().endsWith("one more"));
}

void TestToastTip::logKeepsTheLastTwoHundred() {
    MessageLog log;
    const QDateTime t = QDateTime::currentDateTime();
    for (int i = 1; i <= 205; ++i) log.add(t, "info", QString::number(i));
    QCOMPARE(log.size(), 200);
    QCOMPARE(log.added(), 205);
    QCOMPARE(log.entries().first().text, QString("6"));
    QCOMPARE(log.entries().last().text, QString("205"));
}

void TestToastTip::logOpensFromTheToastAndTheButton_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click on the message") << "toast";
    QTest::newRow("title bar button") << "button";
}

void TestToastTip::logOpensFromTheToastAndTheButton() {
    QFETCH(QString, how);
    QWidget window;
    auto* bar = new QHBoxLayout(&window);
    auto* mini = new QPushButton("_", &window);
    bar->addStretch();
    bar->addWidget(mini);
    window.setGeometry(40, 30, 420, 300);
    ToastTip toast;
    toast.setHostWindow(&window);
    auto* button = new MessageLogButton(&toast, mini);
    // It stands just before the widget it was placed beside.
    QCOMPARE(bar->indexOf(button), bar->indexOf(mini) - 1);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    toast.showText("error", "Download failed");
    QVERIFY(toast.isVisible());
    if (how == "toast")
        QTest::mouseClick(&toast, Qt::LeftButton, {}, QPoint(15, toast.height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(toast.logView());
    QTRY_VERIFY(toast.logView()->isVisible());
    // A window of the window it belongs to, which keeps it above that window.
    QCOMPARE(toast.logView()->parentWidget(), &window);
    QVERIFY(toast.logView()->lines->toPlainText().endsWith("Download failed"));
    // A click on the message takes it off the screen: its words are in the log now.
    if (how == "toast") QVERIFY(!toast.isVisible());
}

void TestToastTip::lastingHintStaysUntilClosed() {
    ToastTip toast;
    toast.showLasting("error", "join it with sudo usermod -aG dialout $USER");
    QVERIFY(toast.lasting());
    QVERIFY(!toast.timer->isActive());
    QVERIFY(toast.closeButton->isVisible());
    QVERIFY(toast.tipLabel->textInteractionFlags() & Qt::TextSelectableByMouse);
    // An ordinary message shown at the same moment goes after its two seconds; this one stays.
    ToastTip ordinary;
    ordinary.showText("info", "plain");
    QTRY_VERIFY_WITH_TIMEOUT(!ordinary.isVisible(), ToastTip::kShowMs + 5000);
    QVERIFY(toast.isVisible());
    QTest::mouseClick(toast.closeButton, Qt::LeftButton);
    QVERIFY(!toast.isVisible());
    QVERIFY(!toast.lasting());

    // An ordinary message after it goes after its two seconds again, without the close button.
    toast.showText("info", "plain");
    QVERIFY(toast.timer->isActive());
    QVERIFY(!toast.closeButton->isVisible());
    QVERIFY(!(toast.tipLabel->textInteractionFlags() & Qt::TextSelectableByMouse));
}

void TestToastTip::longTextWrapsToTheWindow() {
    QWidget window;
    window.setGeometry(20, 20, 500, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ToastTip toast;
    toast.setHostWindow(&window);
    const QString hint = QString(
        "On Linux, /dev/ttyUSB0 belongs to the group \"dialout\": join it with sudo "
        "usermod -aG dialout $USER, then log out and in again.");
    toast.showLasting("error", hint);
    QVERIFY(toast.tipLabel->wordWrap());
    QVERIFY2(toast.width() <= window.width(), qPrintable(QString::number(toast.width())));
    QVERIFY(toast.tipLabel->height() > toast.tipLabel->fontMetrics().height() * 2 - 2);
    // A short one keeps its single line.
    toast.showText("info", "Saved");
    QVERIFY(!toast.tipLabel->wordWrap());
}

void TestToastTip::drawnAboveItsWindow() {
    QWidget window;
    window.setGeometry(40, 30, 360, 260);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ToastTip toast;
    toast.setHostWindow(&window);
    toast.showText("info", "Saved");
    // A transient of its window: a window manager keeps it above that window, not behind it.
    QVERIFY(toast.windowHandle());
    QCOMPARE(toast.windowHandle()->transientParent(), window.windowHandle());
    QVERIFY(toast.windowFlags() & Qt::WindowStaysOnTopHint);
}

// The two Q_OBJECT classes are defined in this source file, so their generated moc code has to be
// included after it.
QTEST_MAIN(TestToastTip)
#include "test_toasttip.moc"
