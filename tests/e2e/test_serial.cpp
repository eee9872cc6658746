// The main window against the virtual robot on a pseudo-terminal: connecting, the battery
// voltage, the exact bytes of sent messages, the device vanishing, a port held by another
// program, invalid bytes from the robot, and the robot's reports left to the editor while its
// window is open.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include "app/mainwindow.h"
#include "app/norobotnotice.h"
#include "app/robotlinks.h"
#include "editor/actioneditdlg.h"
#include "link/portlist.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "virtualrobot.h"

namespace {

QString textOf(const QString& lan, const char* key) {
    return LanguageTool::getTranslateStr(lan, QString::fromLatin1(key));
}

// Presses on the port selector (which lists the ports) and picks `path`.
bool choosePort(MainWindow& w, const QString& path) {
    QTest::mousePress(w.serialComboBox, Qt::LeftButton);
    QTest::mouseRelease(w.serialComboBox, Qt::LeftButton);
    w.serialComboBox->hidePopup();
    const int index = w.serialComboBox->findText(path);
    if (index < 0) return false;
    w.serialComboBox->setCurrentIndex(index);
    return true;
}

}  // namespace

class SerialEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectShowsStateAndVoltage();
    void silentPortShowsNoRobotLine();
    void sentTextArrivesFramed();
    void vanishingRobotClosesTheGroupWithoutToast();
    void busyPortShowsErrorToast();
    void invalidBytesAreDroppedAndReadingGoesOn();
    void noPortChosenDoesNothing();
    void editorWindowPausesTheBatteryDisplay();

private:
    std::unique_ptr<VirtualRobot> sim;
    std::unique_ptr<MainWindow> window;
};

void SerialEndToEnd::init() {
    sim = std::make_unique<VirtualRobot>();
    QVERIFY2(sim->start(VirtualRobot::Serial, {"--battery-interval", "200", "--battery-mv", "7450"}),
             qPrintable(sim->error()));
    portlist::setExtraPorts({sim->ptyPath()});
    window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void SerialEndToEnd::cleanup() {
    window.reset();
    sim.reset();
    portlist::setExtraPorts({});
}

void SerialEndToEnd::connectShowsStateAndVoltage() {
    MainWindow& w = *window;
    const QString lan = w.currentLanguage();
    QVERIFY(choosePort(w, sim->ptyPath()));
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    QVERIFY(w.serialPort()->isOpen());
    QCOMPARE(w.comConnectBtn->text(), textOf(lan, "disconnect"));
    QVERIFY(!w.serialComboBox->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(w.voltageLabel->text(), QStringLiteral("7.5V"), 5000);

    QVERIFY(!w.voltageLabel->property("dimmed").toBool());

    // Clicking again closes it: the selector keeps the port chosen and is enabled.
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    QVERIFY(!w.serialPort()->isOpen());
    QCOMPARE(w.comConnectBtn->text(), textOf(lan, "connect"));
    QVERIFY(w.serialComboBox->isEnabled());
    QCOMPARE(w.serialComboBox->currentText(), sim->ptyPath());
    // The label keeps the last value, dimmed while no link is open.
    QCOMPARE(w.voltageLabel->text(), QStringLiteral("7.5V"));
    QVERIFY(w.voltageLabel->property("dimmed").toBool());

    // Listing the ports again keeps it chosen, and Connect opens it once more without a new choice.
    QTest::mousePress(w.serialComboBox, Qt::LeftButton);
    QTest::mouseRelease(w.serialComboBox, Qt::LeftButton);
    w.serialComboBox->hidePopup();
    QCOMPARE(w.serialComboBox->currentText(), sim->ptyPath());
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    QVERIFY(w.serialPort()->isOpen());
    QVERIFY(!w.voltageLabel->property("dimmed").toBool());
}

void SerialEndToEnd::silentPortShowsNoRobotLine() {
    MainWindow& w = *window;
    const QString lan = w.currentLanguage();
    sim->command(QStringLiteral("silent on"));
    QVERIFY(sim->sync());
    QVERIFY(choosePort(w, sim->ptyPath()));
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    QVERIFY(w.serialPort()->isOpen());
    QVERIFY(!w.serialNoRobotLabel->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(w.serialNoRobotLabel->isVisible(), 10000);
    QVERIFY2(clock.elapsed() >= 2900, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(w.serialNoRobotLabel->text(), textOf(lan, "serial_no_robot").replace("{}", sim->ptyPath()));
    QVERIFY(w.serialNoRobotLabel->text().contains(sim->ptyPath()));
    // In the other language too, while it shows.
    const int other = w.lanComboBox->currentIndex() == 0 ? 1 : 0;
    w.lanComboBox->setCurrentIndex(other);
    const QString otherLan = w.currentLanguage();
    QVERIFY(otherLan != lan);
    QCOMPARE(w.serialNoRobotLabel->text(), textOf(otherLan, "serial_no_robot").replace("{}", sim->ptyPath()));
    // Nothing was sent to find out: the robot received no byte but the stop that the tick sends
    // while the window is not the active one.
    QVERIFY2(QByteArray(sim->wire()).replace("C|0|0|0&", "").isEmpty(), sim->wire().constData());

    // The first report clears it.
    sim->command(QStringLiteral("silent off"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.serialNoRobotLabel->isVisible(), 10000);
    QVERIFY(!w.voltageLabel->text().isEmpty());

    // Closed and opened on a robot that answers: its first report ends the wait, after which no
    // line can come.
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    QVERIFY(!w.serialPort()->isOpen());
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    QVERIFY(w.serialPort()->isOpen());
    const NoRobotNotice* notice = w.findChild<NoRobotNotice*>();
    QVERIFY(notice);
    QVERIFY(notice->waiting());
    QTRY_VERIFY_WITH_TIMEOUT(!notice->waiting(), 10000);
    QVERIFY(!notice->showing());
    QVERIFY(!w.serialNoRobotLabel->isVisible());
}

void SerialEndToEnd::sentTextArrivesFramed() {
    MainWindow& w = *window;
    QApplication::setActiveWindow(&w);
    QVERIFY(choosePort(w, sim->ptyPath()));
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    QVERIFY(w.serialPort()->isOpen());
    const QByteArray before = sim->wire();
    w.sendCmd(QStringLiteral("C|0|25|0"));
    w.sendCmd(QStringLiteral("F|0|0|0|0|0|7"));
    // The tick stops walking whenever the window is not the active one, which may put one
    // "C|0|0|0&" around our two messages; what we sent arrives whole, framed and in order.
    const QByteArray expected = "C|0|25|0&F|0|0|0|0|0|7&";
    auto sent = [&] {
        QByteArray bytes = sim->wire().mid(before.size());
        if (bytes.startsWith("C|0|0|0&")) bytes.remove(0, 8);
        if (bytes.endsWith("C|0|0|0&")) bytes.chop(8);
        return bytes;
    };
    QTRY_COMPARE_WITH_TIMEOUT(sent(), expected, 5000);
}

void SerialEndToEnd::vanishingRobotClosesTheGroupWithoutToast() {
    MainWindow& w = *window;
    QVERIFY(choosePort(w, sim->ptyPath()));
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    QVERIFY(w.serialPort()->isOpen());
    QSignalSpy toasts(w.toast(), &ToastTip::shown);
    QElapsedTimer clock;
    sim->command(QStringLiteral("vanish"));
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(sim->ptyPath()), 3000);
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(!w.serialPort()->isOpen(), 3000);
    qInfo() << "closed" << clock.elapsed() << "ms after the device disappeared";
    QCOMPARE(w.comConnectBtn->text(), textOf(w.currentLanguage(), "connect"));
    QVERIFY(w.serialComboBox->isEnabled());
    QCOMPARE(toasts.count(), 0);
    // A bare pseudo-terminal has no name of its own: the next one at its number is another
    // device, so it is not waited for.
    QVERIFY(!w.robotLinks()->serial().waiting());
    QVERIFY(w.serialWaitLabel->isHidden());
}

void SerialEndToEnd::busyPortShowsErrorToast() {
    MainWindow& w = *window;
    // Another program holds the device.
    const int fd = ::open(sim->ptyPath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    QVERIFY(choosePort(w, sim->ptyPath()));
    QSignalSpy toasts(w.toast(), &ToastTip::shown);
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    ::close(fd);
    QVERIFY(!w.serialPort()->isOpen());
    QCOMPARE(toasts.count(), 1);
    QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("error"));
    const QString tip = textOf(w.currentLanguage(), "serial_erro_tip");
    const QString text = toasts.at(0).at(1).toString();
    const int brace = tip.indexOf(QStringLiteral("{}"));
    QVERIFY(brace >= 0);
    QVERIFY2(text.startsWith(tip.left(brace)) && text.endsWith(tip.mid(brace + 2)), qPrintable(text));
    QVERIFY2(text.size() > tip.size() - 2, "the error text fills the placeholder");
    QVERIFY(!text.contains(QStringLiteral("{}")));
    QVERIFY(w.serialComboBox->isEnabled());
}

void SerialEndToEnd::invalidBytesAreDroppedAndReadingGoesOn() {
    MainWindow& w = *window;
    QVERIFY(choosePort(w, sim->ptyPath()));
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.voltageLabel->text(), QStringLiteral("7.5V"), 5000);
    sim->command(QStringLiteral("garble on"));
    sim->command(QStringLiteral("battery 8000"));
    // Several garbled reports go by; none of them may change the label.
    QElapsedTimer garbledFor;
    garbledFor.start();
    while (garbledFor.elapsed() < 600) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCOMPARE(w.voltageLabel->text(), QStringLiteral("7.5V"));
    }
    sim->command(QStringLiteral("garble off"));
    QTRY_COMPARE_WITH_TIMEOUT(w.voltageLabel->text(), QStringLiteral("8.0V"), 5000);
}

void SerialEndToEnd::noPortChosenDoesNothing() {
    MainWindow& w = *window;
    QTest::mousePress(w.serialComboBox, Qt::LeftButton);
    QTest::mouseRelease(w.serialComboBox, Qt::LeftButton);
    w.serialComboBox->hidePopup();
    QCOMPARE(w.serialComboBox->currentIndex(), -1);
    QVERIFY(w.serialComboBox->findText(sim->ptyPath()) >= 0);
    QSignalSpy toasts(w.toast(), &ToastTip::shown);
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    QVERIFY(!w.serialPort()->isOpen());
    QCOMPARE(toasts.count(), 0);
}

void SerialEndToEnd::editorWindowPausesTheBatteryDisplay() {
    MainWindow& w = *window;
    QVERIFY(choosePort(w, sim->ptyPath()));
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(w.voltageLabel->text(), QStringLiteral("7.5V"), 5000);

    w.tabWidget->setCurrentIndex(2);
    QVERIFY(w.editorDialog()->isVisible());
    sim->command(QStringLiteral("battery 8000"));
    // Reports go by every 200 ms; while the editor window is open they are the editor's to read.
    QElapsedTimer open;
    open.start();
    while (open.elapsed() < 800) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCOMPARE(w.voltageLabel->text(), QStringLiteral("7.5V"));
    }
    w.editorDialog()->close();
    QVERIFY(!w.editorDialog()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(w.voltageLabel->text(), QStringLiteral("8.0V"), 5000);
}

QTEST_MAIN(SerialEndToEnd)
#include "test_serial.moc"
