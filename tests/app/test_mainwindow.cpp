// The main window's shell: language switch both ways, tab rules, display scale factor, the tick,
// where its messages appear, and a prompt end on close.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <functional>

#include "app/dpiscaling.h"
#include "app/mainwindow.h"
#include "app/robotlinks.h"
#include "app/tick.h"
#include "editor/actiondocument.h"
#include "editor/actioneditdlg.h"
#include "editor/actionlistpanel.h"
#include "link/portlist.h"
#include "link/protocol.h"
#include "ui/languagetool.h"
#include "ui/messagelogview.h"
#include "ui/toasttip.h"

namespace {

// Every push button, label and group box text of the window itself (not of the editor window,
// which is its child but a window of its own), by object name.
QMap<QString, QString> formTexts(QWidget& w) {
    QMap<QString, QString> texts;
    auto own = [&w](QWidget* child) { return child->window() == &w && !child->objectName().isEmpty(); };
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (own(b)) texts.insert(b->objectName() + "/button", b->text());
    for (QLabel* l : w.findChildren<QLabel*>())
        if (own(l)) texts.insert(l->objectName() + "/label", l->text());
    for (QGroupBox* g : w.findChildren<QGroupBox*>())
        if (own(g)) texts.insert(g->objectName() + "/box", g->title());
    return texts;
}

}  // namespace

class MainWindowShell : public QObject {
    Q_OBJECT

private slots:
    void scaleFactor_data();
    void scaleFactor();
    void startsInLocaleLanguageWithVersion();
    void languageSwitchRoundTrip();
    void editorIsBuiltOnFirstUse_data();
    void editorIsBuiltOnFirstUse();
    void qtDialogsFollowLanguage();
    void formTextsSwitchToEnglish_data();
    void formTextsSwitchToEnglish();
    void missingKeysFallBack();
    void editorTabOpensEditorAndSnapsBack();
    void tabZeroGivesThePadFocus();
    void voltageTextFromReports_data();
    void voltageTextFromReports();
    void tickStopsAndArmsNothingAfterStop();
    void tickSleepsThroughPlannedPeriodsUntilPoked();
    void messageAppearsOverTheWindow();
    void closeEndsPromptly();
    void closeHidesTheEditorAndEndsTheProgram();
    void editorTableKeepsItsStyles();
    void shownFontsOfTheForm_data();
    void shownFontsOfTheForm();
    void eachWindowKeepsItsOwnMessageLog();
};

void MainWindowShell::scaleFactor_data() {
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QString>("factor");
    QTest::newRow("72 clamps up") << 72.0 << "1.0";
    QTest::newRow("96") << 96.0 << "1.0";
    QTest::newRow("120") << 120.0 << "1.25";
    QTest::newRow("144") << 144.0 << "1.5";
    QTest::newRow("168") << 168.0 << "1.75";
    QTest::newRow("100 rounds to two decimals") << 100.0 << "1.04";
    QTest::newRow("192") << 192.0 << "2.0";
    QTest::newRow("240 clamps down") << 240.0 << "2.0";
}

void MainWindowShell::scaleFactor() {
    QFETCH(double, dpi);
    QFETCH(QString, factor);
    QCOMPARE(scaleFactorText(dpi), factor);
}

void MainWindowShell::startsInLocaleLanguageWithVersion() {
    MainWindow w;
    const bool chinese = QLocale::system().language() == QLocale::Chinese;
    QCOMPARE(w.currentLanguage(), chinese ? QStringLiteral("cn") : QStringLiteral("en"));
    QCOMPARE(w.lanComboBox->currentIndex(), chinese ? 0 : 1);
    QCOMPARE(w.lanComboBox->count(), 2);
    QCOMPARE(w.lanComboBox->itemText(0), QStringLiteral("中文"));
    QCOMPARE(w.lanComboBox->itemText(1), QStringLiteral("English"));
    QCOMPARE(w.versionLabel->text(), QStringLiteral("Vantorik V1.2"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Vantorik V1.2"));
    QCOMPARE(w.size(), QSize(1070, 700));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(w.tabWidget->currentIndex(), 0);
    QVERIFY(!w.editorDialog()->isVisible());
}

void MainWindowShell::editorIsBuiltOnFirstUse_data() {
    QTest::addColumn<QList<int>>("before");  // language indexes chosen before the editor is built
    QTest::addColumn<QList<int>>("after");   // and after
    QTest::newRow("English") << QList<int>{1} << QList<int>{};
    QTest::newRow("Chinese") << QList<int>{0} << QList<int>{};
    QTest::newRow("to Chinese and back") << QList<int>{0, 1} << QList<int>{};
    QTest::newRow("switched once built") << QList<int>{1} << QList<int>{0};
    QTest::newRow("switched back once built") << QList<int>{0} << QList<int>{1, 0};
}

void MainWindowShell::editorIsBuiltOnFirstUse() {
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    MainWindow w;
    // Nothing of the editor at start: its cards and table cost time and memory only when used.
    QVERIFY(!w.findChild<ActionEditDlg*>());
    for (int index : before) w.lanComboBox->setCurrentIndex(index);
    QVERIFY(!w.findChild<ActionEditDlg*>());
    ActionEditDlg* dlg = w.editorDialog();
    QCOMPARE(w.findChild<ActionEditDlg*>(), dlg);
    QVERIFY(!dlg->isVisible());
    for (int index : after) w.lanComboBox->setCurrentIndex(index);
    // Its texts are the language shown, as if it had been built at start and switched along.
    const QString lan = w.currentLanguage();
    QCOMPARE(dlg->Button_AddAction->text(), LanguageTool::getTranslateStr(lan, QStringLiteral("add_action")));
    QCOMPARE(dlg->checkBox->text(), LanguageTool::getTranslateStr(lan, QStringLiteral("loop")));
    QCOMPARE(dlg->tableWidget->model()->headerData(2, Qt::Horizontal).toString(),
             LanguageTool::getTranslateStr(lan, QStringLiteral("duration")));
}

void MainWindowShell::languageSwitchRoundTrip() {
    MainWindow w;
    w.lanComboBox->setCurrentIndex(0);
    QCOMPARE(w.currentLanguage(), QStringLiteral("cn"));
    const QMap<QString, QString> chinese = formTexts(w);
    QCOMPARE(chinese.value("comConnectBtn/button"), QStringLiteral("连接"));
    QCOMPARE(chinese.value("label_3/label"), QStringLiteral("电压："));
    QCOMPARE(w.tabWidget->tabText(0), QStringLiteral("基础控制"));

    w.voltageLabel->setText(QStringLiteral("7.4V"));
    w.lanComboBox->setCurrentIndex(1);
    QCOMPARE(w.currentLanguage(), QStringLiteral("en"));
    const QMap<QString, QString> english = formTexts(w);
    QCOMPARE(english.value("comConnectBtn/button"), english.value("wifiConnectBtn/button"));
    QCOMPARE(english.value("attentionBtn/button"), english.value("attention2Btn/button"));
    QCOMPARE(w.voltageLabel->text(), QStringLiteral("7.4V"));
    QCOMPARE(w.versionLabel->text(), QStringLiteral("Vantorik V1.2"));
    QCOMPARE(w.tabWidget->tabText(2), LanguageTool::getTranslateStr("en", "action_edit"));

    w.lanComboBox->setCurrentIndex(0);
    QMap<QString, QString> back = formTexts(w);
    back.insert("voltageLabel/label", chinese.value("voltageLabel/label"));
    QCOMPARE(back, chinese);
}

// Qt's own dialogs and buttons (the editor's file dialogs, message boxes) speak the program's
// language and switch with it.
void MainWindowShell::qtDialogsFollowLanguage() {
    MainWindow w;
    const auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text();
    };
    const auto saveAsTitle = [] { return QCoreApplication::translate("QFileDialog", "Save As"); };
    w.lanComboBox->setCurrentIndex(1);
    QCOMPARE(cancelText(), QStringLiteral("Cancel"));
    QCOMPARE(saveAsTitle(), QStringLiteral("Save As"));
    w.lanComboBox->setCurrentIndex(0);
    QCOMPARE(cancelText(), QStringLiteral("取消"));
    QCOMPARE(saveAsTitle(), QStringLiteral("另存为"));
    w.lanComboBox->setCurrentIndex(1);
    QCOMPARE(cancelText(), QStringLiteral("Cancel"));
}

void MainWindowShell::formTextsSwitchToEnglish_data() {
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("chinese");
    const QList<QPair<const char*, const char*>> texts = {
        {"comConnectBtn", "连接"},    {"wifiConnectBtn", "连接"},    {"scanBtn", "扫描设备"},
        {"turnLeftBtn", "左转（Q）"}, {"turnRightBtn", "右转（E）"}, {"attentionBtn", "立正"},
        {"attention2Btn", "立正"},    {"label_6", "设备IP:"},        {"label_3", "电压："},
        {"label_5", "Z轴调节"},       {"label_7", "移动"},           {"label_8", "旋转"},
        {"label_9", "Z移动"},         {"label_10", "Z旋转"},         {"groupBox", "串口通信"},
        {"groupBox_2", "WIFI通信"},   {"groupBox_3", "状态"}};
    for (const auto& t : texts) QTest::newRow(t.first) << t.first << QString::fromUtf8(t.second);
}

void MainWindowShell::formTextsSwitchToEnglish() {
    QFETCH(QString, objectName);
    QFETCH(QString, chinese);
    MainWindow w;
    w.lanComboBox->setCurrentIndex(0);
    QWidget* widget = nullptr;
    for (QWidget* candidate : w.findChildren<QWidget*>(objectName))
        if (candidate->window() == &w) widget = candidate;
    QVERIFY(widget);
    auto text = [widget] {
        if (auto* b = qobject_cast<QPushButton*>(widget)) return b->text();
        if (auto* l = qobject_cast<QLabel*>(widget)) return l->text();
        return qobject_cast<QGroupBox*>(widget)->title();
    };
    QCOMPARE(text(), chinese);
    w.lanComboBox->setCurrentIndex(1);
    const QString key = LanguageTool::findKeyByStr("en", chinese);
    QVERIFY(!key.isEmpty());
    QCOMPARE(text(), LanguageTool::getTranslateStr("en", key));
    QVERIFY(text() != chinese);
}

void MainWindowShell::missingKeysFallBack() {
    const LanguageTool::Table cn = LanguageTool::cnList(), en = LanguageTool::enList();
    struct Restore {
        LanguageTool::Table cn, en;
        ~Restore() { LanguageTool::useTables(cn, en); }
    } restore{cn, en};
    const QStringList formTabs{"基础控制", "姿态控制", "动作组编辑"};

    // A third of the keys gone from the English file, the third tab's among them: its text comes
    // from the Chinese file.
    LanguageTool::Table thinned;
    for (int i = 0; i < en.size(); ++i)
        if (i % 3 != 0 && en.at(i).first != "action_edit") thinned.append(en.at(i));
    LanguageTool::useTables(cn, thinned);
    {
        MainWindow w;
        w.lanComboBox->setCurrentIndex(0);
        w.lanComboBox->setCurrentIndex(1);
        QCOMPARE(w.currentLanguage(), QStringLiteral("en"));
        QCOMPARE(w.tabWidget->tabText(2), QStringLiteral("动作组编辑"));
        for (int tab = 0; tab < 3; ++tab) QVERIFY(!w.tabWidget->tabText(tab).isEmpty());
        QVERIFY(!w.editorDialog()->checkBox->text().isEmpty());
    }

    // Neither language holds a key: the form's own texts stay, in either language.
    LanguageTool::useTables({}, {});
    {
        MainWindow w;
        for (int index : {0, 1, 0, 1}) {
            w.lanComboBox->setCurrentIndex(index);
            QCOMPARE((QStringList{w.tabWidget->tabText(0), w.tabWidget->tabText(1), w.tabWidget->tabText(2)}),
                     formTabs);
            QCOMPARE(w.editorDialog()->checkBox->text(), QStringLiteral("循环"));
        }
    }
}

void MainWindowShell::editorTabOpensEditorAndSnapsBack() {
    MainWindow w;
    w.show();
    // Opening the editor queues a reading of the servo positions; its task thread holds the
    // port's reader for as long as the task lasts (a moment with no port open, longer under a
    // sanitizer). What is checked below is the editor's own claim, so the reading ends first.
    // Counted on this thread: the task thread emits, and the count is read here.
    int tasksDone = 0;
    QObject counter;
    connect(
        w.editorDialog()->parts().session, &RobotSession::taskDoneSignal, &counter,
        [&tasksDone] { ++tasksDone; }, Qt::QueuedConnection);
    w.tabWidget->setCurrentIndex(1);
    w.tabWidget->setCurrentIndex(2);
    QCOMPARE(w.tabWidget->currentIndex(), 1);
    QVERIFY(w.editorDialog()->isVisible());
    QVERIFY(w.serialPort()->readerClaimed());
    QTRY_COMPARE(tasksDone, 1);
    QVERIFY(w.serialPort()->readerClaimed());
    w.editorDialog()->close();
    QVERIFY(!w.editorDialog()->isVisible());
    QVERIFY(!w.serialPort()->readerClaimed());
    w.tabWidget->setCurrentIndex(0);
    w.tabWidget->setCurrentIndex(2);
    QCOMPARE(w.tabWidget->currentIndex(), 0);
    QVERIFY(w.editorDialog()->isVisible());
    // The second showing's reading ends before the counter goes: a queued signal from the task
    // thread racing the receiver's destruction would leave its connection behind.
    QTRY_COMPARE(tasksDone, 2);
}

void MainWindowShell::tabZeroGivesThePadFocus() {
    MainWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    QTRY_VERIFY(w.isActiveWindow());
    w.tabWidget->setCurrentIndex(1);
    w.lanComboBox->setFocus();
    w.tabWidget->setCurrentIndex(0);
    QTRY_VERIFY(w.orientionView->hasFocus());
}

void MainWindowShell::voltageTextFromReports_data() {
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("shown");
    QTest::newRow("report") << "A|7400&"
                            << "7.4V";
    QTest::newRow("7449 rounds down") << "A|7449&"
                                      << "7.4V";
    QTest::newRow("7450 rounds up") << "A|7450&"
                                    << "7.5V";
    QTest::newRow("7350 is below 7.35") << "A|7350&"
                                        << "7.3V";
    QTest::newRow("report then more") << "A|11100&K&"
                                      << "11.1V";
    QTest::newRow("zero") << "A|0&"
                          << "0.0V";
    QTest::newRow("report behind other text") << "K&A|7400&"
                                              << "before";
    QTest::newRow("no number") << "A&"
                               << "before";
    QTest::newRow("empty number") << "A|&"
                                  << "before";
    QTest::newRow("not a number") << "A|7x4&"
                                  << "before";
    QTest::newRow("no terminator") << "A|7400"
                                   << "before";
    // Numbers no battery reads are ignored, with a trace line.
    QTest::newRow("int max") << "A|2147483647&"
                             << "before";
    QTest::newRow("negative") << "A|-5&"
                              << "before";
    QTest::newRow("above 20 V") << "A|20001&"
                                << "before";
    QTest::newRow("20 V") << "A|20000&"
                          << "20.0V";
}

void MainWindowShell::voltageTextFromReports() {
    QFETCH(QString, received);
    QFETCH(QString, shown);
    MainWindow w;
    w.voltageLabel->setText(QStringLiteral("before"));
    if (protocol::dispatchReceived(received).outOfRangeMillivolts)
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression("^battery report ignored: -?[0-9]+ mV is outside"));
    w.robotLinks()->handleRecvMsg(received);
    QCOMPARE(w.voltageLabel->text(), shown);
}

void MainWindowShell::tickStopsAndArmsNothingAfterStop() {
    std::atomic<int> runs{0};
    std::atomic<bool> stopped{false};
    std::atomic<int> runsAfterStop{0};
    Tick tick(
        [&] {
            if (stopped) ++runsAfterStop;
            ++runs;
        },
        5);
    tick.start();
    QTRY_VERIFY(runs >= 3);
    tick.stop();
    stopped = true;
    const int at = runs;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCOMPARE(runs.load(), at);
    QCOMPARE(runsAfterStop.load(), 0);
    QVERIFY(!tick.isRunning());
}

void MainWindowShell::tickSleepsThroughPlannedPeriodsUntilPoked() {
    // The run asks for a wait far longer than the test; only a poke can bring the next run.
    std::atomic<int> runs{0};
    std::atomic<int> lastPeriods{0};
    Tick tick(std::function<int(int)>([&](int periods) {
                  lastPeriods = periods;
                  ++runs;
                  return 100000;
              }),
              5);
    tick.start();
    QTRY_COMPARE(runs.load(), 1);
    QCOMPARE(lastPeriods.load(), 1);
    tick.poke();
    QTRY_COMPARE(runs.load(), 2);
    // The periods that passed are counted, at least one, far fewer than planned.
    QVERIFY(lastPeriods >= 1 && lastPeriods < 100000);
    tick.stop();
    QCOMPARE(runs.load(), 2);
}

void MainWindowShell::closeEndsPromptly() {
    auto* w = new MainWindow;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(w->closeBtn, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    delete w;
    // The receive thread and the tick are joined on the way.
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
}

void MainWindowShell::closeHidesTheEditorAndEndsTheProgram() {
    auto* w = new MainWindow;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    int tasksDone = 0;
    QObject counter;
    connect(
        w->editorDialog()->parts().session, &RobotSession::taskDoneSignal, &counter,
        [&tasksDone] { ++tasksDone; }, Qt::QueuedConnection);
    w->tabWidget->setCurrentIndex(2);
    QVERIFY(w->editorDialog()->isVisible());
    // The reading queued on opening holds the port's reader while it lasts; it ends before the
    // close, so that the claim checked at the end is the editor's own.
    QTRY_COMPARE(tasksDone, 1);
    // Neither the editor window nor a message still on screen may keep the program alive.
    w->toast()->showText(QStringLiteral("info"), QStringLiteral("still showing"));

    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [&guardFired] {
        guardFired = true;
        QCoreApplication::exit(1);
    });
    QTimer::singleShot(0, w, [w] { QTest::mouseClick(w->closeBtn, Qt::LeftButton); });
    guard.start(5000);
    QElapsedTimer t;
    t.start();
    // The event loop ends by itself once the main window is closed, as the program's does.
    const int code = QApplication::exec();
    guard.stop();
    QVERIFY2(!guardFired, "the event loop kept running after the main window was closed");
    QCOMPARE(code, 0);
    QVERIFY(!w->isVisible());
    QVERIFY(!w->editorDialog()->isVisible());
    QVERIFY(!w->serialPort()->readerClaimed());
    delete w;
    QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
}

void MainWindowShell::messageAppearsOverTheWindow() {
    // A device that is no serial port: opening it fails with an error message.
    portlist::setExtraPorts({QStringLiteral("/dev/null")});
    MainWindow w;
    // Placed so that the whole message fits the (small) test screen when centred over the window.
    w.move(-200, -100);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mousePress(w.serialComboBox, Qt::LeftButton);
    QTest::mouseRelease(w.serialComboBox, Qt::LeftButton);
    w.serialComboBox->hidePopup();
    w.serialComboBox->setCurrentIndex(w.serialComboBox->findText(QStringLiteral("/dev/null")));
    QVERIFY(w.serialComboBox->currentIndex() >= 0);
    QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    portlist::setExtraPorts({});

    ToastTip* toast = w.toast();
    QVERIFY(toast->isVisible());
    QCOMPARE(toast->kind(), QStringLiteral("error"));
    const QPoint centre = toast->frameGeometry().center();
    const QPoint expected = w.frameGeometry().center();
    QVERIFY2((centre - expected).manhattanLength() <= 2, qPrintable(QString("(%1, %2) instead of (%3, %4)")
                                                                        .arg(centre.x())
                                                                        .arg(centre.y())
                                                                        .arg(expected.x())
                                                                        .arg(expected.y())));
}

// The editor is built inside the main window, whose sheet reaches it; the table's header sections
// and scroll bar must still be drawn in the table's own colours, not in the toolkit's defaults.
void MainWindowShell::editorTableKeepsItsStyles() {
    MainWindow window;
    window.show();
    ActionEditDlg* dlg = window.editorDialog();
    dlg->parts().list->setActions(QVector<ActionInfo>(200));
    dlg->parts().list->updateTableByActions();
    dlg->showDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    QCoreApplication::processEvents();

    QHeaderView* header = dlg->tableWidget->horizontalHeader();
    const QImage headerImage = header->grab().toImage();
    const int x = header->sectionViewportPosition(1) + 3;
    QCOMPARE(QColor(headerImage.pixel(x, header->height() / 2)).name(), QStringLiteral("#596072"));

    QScrollBar* bar = dlg->tableWidget->verticalScrollBar();
    QVERIFY(bar->isVisible());
    const QImage barImage = bar->grab().toImage();
    // Below the handle, above the bottom arrow: the page after the handle.
    QCOMPARE(QColor(barImage.pixel(bar->width() / 2, bar->height() - 16 - 4)).name(),
             QStringLiteral("#b4b4b4"));
    dlg->closeWindow();
}

void MainWindowShell::shownFontsOfTheForm_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");  // empty: the platform's own
    QTest::addColumn<int>("pixels");      // -1: given in points
    QTest::addColumn<int>("points");      // 0: the platform's own size, -1: given in pixels
    const QString yaHei = QStringLiteral("Microsoft YaHei");
    // The window's style-sheet font reaches the tabs' texts and the form's labels.
    QTest::newRow("tab bar") << QStringLiteral("qt_tabwidget_tabbar") << yaHei << 13 << -1;
    QTest::newRow("group box") << QStringLiteral("groupBox_2") << yaHei << 13 << -1;
    QTest::newRow("voltage") << QStringLiteral("label_3") << yaHei << 13 << -1;
    QTest::newRow("attitude label") << QStringLiteral("label_7") << yaHei << 13 << -1;
    // The IP row keeps the platform's font, the basic tab's height label its 9 points.
    QTest::newRow("IP label") << QStringLiteral("label_6") << QString() << -1 << 0;
    QTest::newRow("IP address") << QStringLiteral("deviceIPLabel") << QString() << -1 << 0;
    QTest::newRow("height label") << QStringLiteral("label_5") << yaHei << -1 << 9;
}

void MainWindowShell::shownFontsOfTheForm() {
    QFETCH(QString, name);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(int, points);
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget* widget = nullptr;
    for (QWidget* child : w.findChildren<QWidget*>(name))
        if (child->window() == &w) widget = child;
    QVERIFY(widget);
    const QFont platform = QApplication::font();
    QCOMPARE(widget->font().family(), family.isEmpty() ? platform.family() : family);
    QCOMPARE(widget->font().pixelSize(), pixels);
    QCOMPARE(widget->font().pointSize(), points == 0 ? platform.pointSize() : points);
}

void MainWindowShell::eachWindowKeepsItsOwnMessageLog() {
    MainWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ActionEditDlg* editor = w.editorDialog();
    editor->showDialog();
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    struct Window {
        QWidget* widget;
        ToastTip* toast;
        QString text;
    };
    const Window windows[] = {{&w, w.toast(), "from the main window"},
                              {editor, editor->parts().toast, "from the editor"}};
    for (const Window& one : windows) one.toast->showText("info", one.text);
    for (const Window& one : windows) {
        const MessageLog& log = one.toast->messageLog();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.entries().last().text, one.text);
        // The title bar's button opens the log over its own window, in the window's language.
        auto* button = one.widget->findChild<QPushButton*>("messageLogBtn");
        QVERIFY(button);
        QVERIFY(button->isVisible());
        QCOMPARE(button->toolTip(), LanguageTool::getTranslateStr(w.currentLanguage(), "message_log"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(one.toast->logView());
        QTRY_VERIFY(one.toast->logView()->isVisible());
        QCOMPARE(one.toast->logView()->parentWidget(), one.widget);
        QVERIFY(one.toast->logView()->plainText().endsWith(one.text));
    }
    // A language switch reaches the logs of both windows.
    const QString other = w.currentLanguage() == "en" ? "cn" : "en";
    w.lanComboBox->setCurrentIndex(other == "cn" ? 0 : 1);
    for (const Window& one : windows)
        QCOMPARE(one.toast->logView()->windowTitle(), LanguageTool::getTranslateStr(other, "message_log"));
}

QTEST_MAIN(MainWindowShell)
#include "test_mainwindow.moc"
