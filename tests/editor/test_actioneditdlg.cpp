// The editor window's shell: the form as built, the slots, the table's columns and editors, the
// language switch, the title bar, the keys, the reader claim and the task thread.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "editor/actioneditdlg.h"
#include "editor/robotpicture.h"
#include "editor/servopanel.h"
#include "editorfixture.h"
#include "link/serialport.h"
#include "pseudoterminal.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "ui/windowshell.h"
#include "widgets/servowidget.h"

namespace {

QImage labelImage(const QLabel* label) { return label->pixmap(Qt::ReturnByValue).toImage(); }

QImage picture(const char* path) { return QPixmap(QString::fromLatin1(path)).toImage(); }

const QString kSpecial = QStringLiteral("ID:");

// The main window's sheet, which reaches the editor as its child.
const char* const kMainSheet =
    "background-color: rgb(42, 44, 59); font-family: \"Microsoft YaHei\"; font-size: 13px;";

// Whether any pixel of the area stands out from the dark ground by this much lightness.
bool hasPixelLighterThan(const QImage& image, const QRect& area, int lightness) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() > lightness) return true;
    return false;
}

}  // namespace

class TestActionEditDlg : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void formDefaults();
    void servoCardsOverRobot();
    void slotSelector();
    void slotListReadable();
    void loopBoxVisibleOnDarkGround();
    void tableColumns();
    void durationColumnEdits();
    void rebuildIsNotAnEdit();
    void changeLanguage();
    void keysDoNothing_data();
    void keysDoNothing();
    void normalButtonMaximisesThenRestores();
    void closeHidesAndKeeps();
    void dragMovesWindow();
    void connectStatusPicture();
    void readerClaimedWhileVisible();
    void showQueuesAngleReadServedByThread();
    void buildingSendsNothing();
    void fitsScreen_data();
    void fitsScreen();
    void extraHeightGoesToTable();
    void durationEditorReadable();
    void disabledButtonLooksDisabled();
    void failedDownloadSaysWhatSlotHolds_data();
    void failedDownloadSaysWhatSlotHolds();
    void taskResultsTextedInLanguageOfNow();
};

void TestActionEditDlg::initTestCase() {
    // The splitter and the slot marks remember into the settings: the test's own, left empty.
    static QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
}

void TestActionEditDlg::formDefaults() {
    TestEditor dlg(QStringLiteral("en"), nullptr);
    QCOMPARE(dlg.objectName(), QStringLiteral("Dialog"));
    QCOMPARE(dlg.size(), QSize(1360, 1060));
    QCOMPARE(dlg.windowTitle(), LanguageTool::getTranslateStr("en", "action_edit"));
    QVERIFY(dlg.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.widget_6->size(), QSize(1200, 560));
    QCOMPARE(dlg.lineEdit_time->text(), QStringLiteral("1000"));
    QCOMPARE(dlg.label_TotalTime->text(), QStringLiteral("0"));
    QCOMPARE(dlg.filePathLabel->text(), QString());
    QVERIFY(!dlg.checkBox->isChecked());
    QCOMPARE(dlg.parts().cards->cards().size(), 18);
    QVERIFY(!dlg.parts().online->isOn());
    QVERIFY(!(dlg.windowState() & Qt::WindowMaximized));
    QVERIFY(dlg.parts().document->actions().isEmpty());
    QVERIFY(dlg.parts().cards->returnPose().isEmpty());

    // Chinese form texts until the first switch, whatever language the window was built with.
    const QVector<QPair<QAbstractButton*, QString>> buttons{
        {dlg.Button_AddAction, QStringLiteral("添加动作")},
        {dlg.Button_DelectAction, QStringLiteral("删除动作")},
        {dlg.Button_TandemActionGroup, QStringLiteral("串联动作文件")},
        {dlg.Button_StopAction, QStringLiteral("停止")},
        {dlg.checkBox, QStringLiteral("循环")},
    };
    for (const auto& button : buttons) QCOMPARE(button.first->text(), button.second);
    QCOMPARE(dlg.label_time_2->text(), QStringLiteral("总时长:   "));
    QCOMPARE(dlg.label_action->text(), QStringLiteral("动作组:"));
    QCOMPARE(dlg.label_3->text(), QStringLiteral("动作组编辑"));

    QCOMPARE(labelImage(dlg.connectImg), picture(":/images/disconnect.png"));
    QCOMPARE(labelImage(dlg.label_29), picture(":/images/robot.png"));
    // The size the main window has the picture decoded at ahead of the editor.
    QVERIFY(dlg.label_29->hasScaledContents());
    QCOMPARE(dlg.label_29->size(), robotpicture::kShownSize);
    QVERIFY(dlg.Button_Run->styleSheet().contains(QLatin1String(":/images/play-online.png")));
}

void TestActionEditDlg::servoCardsOverRobot() {
    TestEditor dlg(QStringLiteral("cn"), nullptr);
    const QVector<QPoint> places{{490, 125}, {385, 95},  {275, 60},  {490, 220}, {365, 205}, {240, 220},
                                 {490, 315}, {385, 340}, {275, 385}, {595, 315}, {700, 340}, {810, 385},
                                 {595, 220}, {715, 205}, {840, 220}, {595, 125}, {700, 95},  {810, 60}};
    QCOMPARE(dlg.parts().cards->cards().size(), 18);
    for (int i = 0; i < 18; ++i) {
        ServoWidget* servo = dlg.parts().cards->cards()[i];
        QCOMPARE(servo->objectName(), QStringLiteral("servo_%1").arg(i + 1));
        QCOMPARE(servo->getId(), i + 1);
        QCOMPARE(servo->getAngleValue(), 1500);
        QCOMPARE(servo->parentWidget(), dlg.widget_6);
        QCOMPARE(servo->geometry(), QRect(places[i], QSize(100, 85)));
    }
    QCOMPARE(dlg.label_29->geometry(), QRect(40, 25, 1100, 500));
    // The picture lies beneath every card.
    const QObjectList stack = dlg.widget_6->children();
    QCOMPARE(stack.first(), static_cast<QObject*>(dlg.label_29));
}

void TestActionEditDlg::slotSelector() {
    TestEditor dlg(QStringLiteral("cn"), nullptr);
    QComboBox* box = dlg.comboBox_action;
    QCOMPARE(box->count(), 249);
    QCOMPARE(box->currentText(), QStringLiteral("6"));
    QCOMPARE(box->itemText(0), QStringLiteral("6"));
    QCOMPARE(box->itemText(248), QStringLiteral("254"));
    for (const char* absent : {"0", "5", "255"}) QCOMPARE(box->findText(QLatin1String(absent)), -1);
    for (int i = 0; i < box->count(); ++i) QCOMPARE(box->itemText(i).toInt(), 6 + i);
}

// Every entry of the open slot list shows light text on the dark list, not only the current one,
// and the 249 slots open as a list of a usable height that scrolls, not one as tall as the screen.
void TestActionEditDlg::slotListReadable() {
    QWidget mainWindow;
    mainWindow.setStyleSheet(QLatin1String(kMainSheet));
    TestEditor dlg(QStringLiteral("cn"), nullptr, &mainWindow);
    dlg.showDialog();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QComboBox* box = dlg.comboBox_action;
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTRY_VERIFY(view->isVisible());

    const QImage image = view->viewport()->grab().toImage();
    const QRect entry = view->visualRect(box->model()->index(1, 0)) & image.rect();
    QVERIFY(!entry.isEmpty());
    const QColor ground = image.pixelColor(entry.right() - 2, entry.center().y());
    QVERIFY2(ground.lightness() < 100, qPrintable(ground.name()));
    QVERIFY2(hasPixelLighterThan(image, entry, 200), "the entry \"7\" draws no light text");

    const int rowHeight = entry.height();
    const int shown = view->viewport()->height() / rowHeight;
    QVERIFY2(shown >= 8 && shown <= 20, qPrintable(QString::number(shown)));
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    QVERIFY(view->verticalScrollBar()->isVisible());
    box->hidePopup();
}

// The loop box must show where to click on the editor's dark ground, and whether it is ticked.
void TestActionEditDlg::loopBoxVisibleOnDarkGround() {
    QWidget mainWindow;
    mainWindow.setStyleSheet(QLatin1String(kMainSheet));
    TestEditor dlg(QStringLiteral("cn"), nullptr, &mainWindow);
    dlg.showDialog();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCheckBox* box = dlg.checkBox;
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QVERIFY(!indicator.isEmpty());

    const QImage unchecked = box->grab().toImage().copy(indicator);
    QVERIFY(hasPixelLighterThan(unchecked, unchecked.rect(), 180));
    box->setChecked(true);
    const QImage checked = box->grab().toImage().copy(indicator);
    QVERIFY(checked != unchecked);
    QVERIFY(hasPixelLighterThan(checked, checked.rect(), 180));
}

void TestActionEditDlg::tableColumns() {
    TestEditor dlg(QStringLiteral("en"), nullptr);
    QTableView* table = dlg.tableWidget;
    QCOMPARE(table->model()->columnCount(), 21);
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(headerText(dlg, 0), QStringLiteral(" "));
    QCOMPARE(headerText(dlg, 1), LanguageTool::getTranslateStr("en", "number"));
    QCOMPARE(headerText(dlg, 2), LanguageTool::getTranslateStr("en", "duration"));
    QVERIFY(!headerText(dlg, 1).isEmpty());
    for (int id = 1; id <= 18; ++id) QCOMPARE(headerText(dlg, id + 2), kSpecial + QString::number(id));
    QHeaderView* header = table->horizontalHeader();
    QCOMPARE(header->sectionResizeMode(0), QHeaderView::Interactive);
    QCOMPARE(header->sectionResizeMode(2), QHeaderView::Interactive);
    QCOMPARE(header->sectionResizeMode(1), QHeaderView::Stretch);
    QCOMPARE(header->sectionResizeMode(20), QHeaderView::Stretch);
    QCOMPARE(header->sectionSize(0), 30);
    QCOMPARE(header->sectionSize(2), 90);
    // No section carries the sort indicator the form turns on: the table is not sorted.
    QVERIFY(header->sortIndicatorSection() < 0 || !header->isSortIndicatorShown());
    QVERIFY(!table->verticalHeader()->isVisible());
    QCOMPARE(table->verticalHeader()->defaultSectionSize(), 22);
    QCOMPARE(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// The marker and the number open no editor; a committed edit of a duration becomes the action's
// duration and refreshes the total. (The positions' editors are tested with the table's clicks.)
void TestActionEditDlg::durationColumnEdits() {
    TestEditor dlg(QStringLiteral("cn"), nullptr);
    dlg.parts().list->setActions(QVector<ActionInfo>(2));
    dlg.parts().list->updateTableByActions();
    dlg.parts().list->updateTotalDuration();
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTableView* table = dlg.tableWidget;

    for (int column : {0, 1}) {
        table->edit(table->model()->index(1, column));
        QVERIFY2(table->findChild<QLineEdit*>() == nullptr, qPrintable(QString::number(column)));
    }

    setCurrentCell(dlg, 1, 2);
    table->edit(table->model()->index(1, 2));
    QLineEdit* editor = nullptr;
    QTRY_VERIFY((editor = table->findChild<QLineEdit*>()) != nullptr);
    // Out of range: not written back.
    editor->setText(QStringLiteral("0"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(dlg.parts().document->actions()[1].duration, 1000);
    editor->setText(QStringLiteral("250"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(dlg.parts().document->actions()[1].duration, 250);
    QCOMPARE(dlg.parts().document->actions()[0].duration, 1000);
    QCOMPARE(dlg.label_TotalTime->text(), QStringLiteral("1.250s"));
}

void TestActionEditDlg::rebuildIsNotAnEdit() {
    TestEditor dlg(QStringLiteral("cn"), nullptr);
    QSignalSpy changed(qobject_cast<ActionTableModel*>(dlg.tableWidget->model()),
                       &ActionTableModel::durationEdited);
    dlg.parts().list->setActions(QVector<ActionInfo>(5));
    dlg.parts().list->updateTableByActions();
    dlg.parts().list->setSelectCurrentRow(3);
    dlg.parts().list->deleteAllAction();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(dlg.parts().document->list().undoCount(), 0);
}

void TestActionEditDlg::changeLanguage() {
    TestEditor dlg(QStringLiteral("cn"), nullptr);
    dlg.changeLanguage(QStringLiteral("en"));
    QCOMPARE(dlg.language(), QStringLiteral("en"));
    QCOMPARE(dlg.checkBox->text(), LanguageTool::getTranslateStr("en", "loop"));
    QCOMPARE(headerText(dlg, 1), LanguageTool::getTranslateStr("en", "number"));
    QCOMPARE(headerText(dlg, 2), LanguageTool::getTranslateStr("en", "duration"));
    QCOMPARE(dlg.Button_AddAction->text(), LanguageTool::getTranslateStr("en", "add_action"));
    QCOMPARE(dlg.label_time_2->text(), LanguageTool::getTranslateStr("en", "total_duration"));
    QVERIFY(dlg.Button_AddAction->text() != QStringLiteral("添加动作"));
    QCOMPARE(dlg.windowTitle(), LanguageTool::getTranslateStr("en", "action_edit"));
    // What the switch leaves alone.
    QCOMPARE(headerText(dlg, 0), QStringLiteral(" "));
    QCOMPARE(headerText(dlg, 3), QStringLiteral("ID:1"));
    QCOMPARE(dlg.comboBox_action->itemText(0), QStringLiteral("6"));
    QCOMPARE(dlg.parts().cards->cards()[6]->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(),
             QStringLiteral("ID:7"));
    QCOMPARE(dlg.label->text(), QStringLiteral("ms"));
    QCOMPARE(labelImage(dlg.label_29), picture(":/images/robot.png"));

    // And back: the form's own texts return exactly, trailing blanks included.
    dlg.changeLanguage(QStringLiteral("cn"));
    QCOMPARE(dlg.Button_AddAction->text(), QStringLiteral("添加动作"));
    QCOMPARE(dlg.label_time_2->text(), QStringLiteral("总时长:   "));
    QCOMPARE(dlg.checkBox->text(), QStringLiteral("循环"));
    QCOMPARE(headerText(dlg, 1), LanguageTool::getTranslateStr("cn", "number"));

    // setLan changes no text.
    dlg.setLan(QStringLiteral("en"));
    QCOMPARE(dlg.language(), QStringLiteral("en"));
    QCOMPARE(dlg.Button_AddAction->text(), QStringLiteral("添加动作"));
}

void TestActionEditDlg::keysDoNothing_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Escape") << int(Qt::Key_Escape);
}

void TestActionEditDlg::keysDoNothing() {
    QFETCH(int, key);
    TestEditor dlg(QStringLiteral("cn"), nullptr);
    dlg.showDialog();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    int clicks = 0;
    for (QPushButton* button : dlg.findChildren<QPushButton*>())
        connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    QSignalSpy rejected(&dlg, &QDialog::rejected);
    QSignalSpy accepted(&dlg, &QDialog::accepted);

    QTest::keyClick(&dlg, Qt::Key(key));
    // Also with a button holding the focus, as after a click.
    dlg.Button_SaveActionGroup->setFocus();
    QTest::keyClick(dlg.Button_SaveActionGroup, Qt::Key(key));
    QTest::keyClick(dlg.tableWidget, Qt::Key(key));

    QVERIFY(dlg.isVisible());
    QCOMPARE(clicks, 0);
    QVERIFY(dlg.informations.isEmpty());
    QCOMPARE(rejected.count(), 0);
    QCOMPARE(accepted.count(), 0);
}

void TestActionEditDlg::normalButtonMaximisesThenRestores() {
    TestEditor dlg(QStringLiteral("cn"), nullptr);
    dlg.showDialog();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QRect normal = dlg.geometry();
    dlg.normalBtn->click();
    QTRY_VERIFY(dlg.windowState() & Qt::WindowMaximized);
    QVERIFY(dlg.windowState() & Qt::WindowMaximized);
    // The window takes the screen's free area, whether or not a window manager does it.
    QTRY_COMPARE(dlg.geometry(), dlg.screen()->availableGeometry());
    dlg.normalBtn->click();
    QTRY_VERIFY(!(dlg.windowState() & Qt::WindowMaximized));
    QVERIFY(!(dlg.windowState() & Qt::WindowMaximized));
    QTRY_COMPARE(dlg.geometry(), normal);

    // Showing again from the main window's tab returns to normal size and to the first state.
    dlg.normalBtn->click();
    QTRY_VERIFY(dlg.windowState() & Qt::WindowMaximized);
    dlg.showDialog();
    QTRY_VERIFY(!(dlg.windowState() & Qt::WindowMaximized));
    QVERIFY(!(dlg.windowState() & Qt::WindowMaximized));
    dlg.normalBtn->click();
    QTRY_VERIFY(dlg.windowState() & Qt::WindowMaximized);

    dlg.miniBtn->click();
    QTRY_VERIFY(dlg.windowState() & Qt::WindowMinimized);
    QVERIFY(dlg.isVisible());
}

void TestActionEditDlg::closeHidesAndKeeps() {
    TestEditor dlg(QStringLiteral("cn"), nullptr);
    ActionInfo action;
    action.duration = 640;
    dlg.parts().list->setActions({action, ActionInfo()});
    dlg.parts().list->updateTableByActions();
    dlg.parts().list->updateTotalDuration();
    dlg.filePathLabel->setText(QStringLiteral("/tmp/x.rob"));
    dlg.checkBox->setChecked(true);
    dlg.showDialog();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    dlg.closeBtn->click();
    QTRY_VERIFY(!dlg.isVisible());
    dlg.showDialog();
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.parts().document->actions().size(), 2);
    QCOMPARE(dlg.parts().document->actions()[0].duration, 640);
    QCOMPARE(dlg.tableWidget->model()->rowCount(), 2);
    QCOMPARE(dlg.label_TotalTime->text(), QStringLiteral("1.640s"));
    QCOMPARE(dlg.filePathLabel->text(), QStringLiteral("/tmp/x.rob"));
    QVERIFY(dlg.checkBox->isChecked());

    // Any close request hides, also the main window's close().
    QVERIFY(dlg.close());
    QVERIFY(!dlg.isVisible());
}

void TestActionEditDlg::dragMovesWindow() {
    TestEditor dlg(QStringLiteral("cn"), nullptr);
    dlg.showDialog();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const QPoint start = dlg.pos();
    // The robot picture takes no presses, so they reach the window.
    QTest::mousePress(dlg.label_29, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // The offscreen platform has no cursor to move; the move event is given to the window as the
    // label would pass it on.
    const QPoint local = dlg.label_29->mapTo(&dlg, QPoint(150, 130));
    QMouseEvent move(QEvent::MouseMove, local, dlg.mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&dlg, &move);
    QTRY_COMPARE(dlg.pos(), start + QPoint(50, 30));
    QTest::mouseRelease(dlg.label_29, Qt::LeftButton, Qt::NoModifier, QPoint(150, 130));
    // Released, the window no longer follows the mouse.
    const QPoint further = dlg.label_29->mapTo(&dlg, QPoint(200, 160));
    QMouseEvent after(QEvent::MouseMove, further, dlg.mapToGlobal(further), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&dlg, &after);
    QCoreApplication::processEvents();
    QCOMPARE(dlg.pos(), start + QPoint(50, 30));
}

void TestActionEditDlg::connectStatusPicture() {
    TestEditor dlg(QStringLiteral("cn"), nullptr);
    dlg.setConnectStatus(true);
    QCOMPARE(labelImage(dlg.connectImg), picture(":/images/connect.png"));
    dlg.setConnectStatus(false);
    QCOMPARE(labelImage(dlg.connectImg), picture(":/images/disconnect.png"));
}

void TestActionEditDlg::readerClaimedWhileVisible() {
    SerialPort port;
    {
        TestEditor dlg(QStringLiteral("cn"), &port);
        QVERIFY(!port.readerClaimed());
        dlg.showDialog();
        QVERIFY(port.readerClaimed());
        dlg.miniWindow();
        QTRY_VERIFY(dlg.windowState() & Qt::WindowMinimized);
        QVERIFY(port.readerClaimed());
        dlg.showDialog();
        QVERIFY(port.readerClaimed());
        dlg.closeWindow();
        QVERIFY(!port.readerClaimed());
        dlg.showDialog();
        QVERIFY(port.readerClaimed());
    }
    // A window destroyed while shown gives the port back.
    QVERIFY(!port.readerClaimed());
}

void TestActionEditDlg::showQueuesAngleReadServedByThread() {
    auto dlg = std::make_unique<TestEditor>(QStringLiteral("cn"), nullptr);
    // The task thread emits; a spy would record on that thread while this one reads. Queued, the
    // record is kept on this thread alone.
    QObject context;
    QList<ActionEditDlg::TaskKind> done;
    connect(
        dlg->parts().session, &RobotSession::taskDoneSignal, &context,
        [&done](ActionEditDlg::TaskKind kind) { done << kind; }, Qt::QueuedConnection);
    dlg->showDialog();
    dlg->closeWindow();
    dlg->showDialog();
    // Closing the window does not end the thread: both reads are served.
    QTRY_COMPARE(done.size(), 2);
    QCOMPARE(done, (QList<ActionEditDlg::TaskKind>{ActionEditDlg::TaskKind::READ_ANGLE,
                                                   ActionEditDlg::TaskKind::READ_ANGLE}));
    // Destroying the window ends its thread; this returns rather than hanging.
    dlg.reset();
}

void TestActionEditDlg::buildingSendsNothing() {
    // What the editor writes to its port lands on the pseudo-terminal's far end, which the test reads.
    PseudoTerminal pty;
    if (!pty.isOpen()) QSKIP("no pseudo-terminal");
    SerialPort port;
    port.setPortName(pty.slavePath());
    QString error;
    QVERIFY2(port.open(&error), qPrintable(error));
    {
        TestEditor dlg(QStringLiteral("cn"), &port);
        dlg.changeLanguage(QStringLiteral("en"));
        dlg.parts().list->setActions(QVector<ActionInfo>(3));
        dlg.parts().list->updateTableByActions();
        QCoreApplication::processEvents();
    }
    QCOMPARE(pty.readAvailable(), QByteArray());
    port.close();
}

// Where the screen is smaller than the form, the window fits the screen's free area and every
// control can be reached (scrolled to where needed); where it is large enough, the form's size
// and nothing to scroll.
void TestActionEditDlg::fitsScreen_data() {
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrolls");
    // Rows the table shows at the least, without scrolling the window.
    QTest::addColumn<int>("rows");
    // A laptop's height is shared by the splitter: the cards scroll in their pane, not the window.
    QTest::newRow("1366x768 laptop") << QRect(0, 0, 1366, 768) << QSize(1360, 768) << false << 8;
    QTest::newRow("1366x768 with a panel") << QRect(0, 27, 1366, 741) << QSize(1360, 741) << false << 8;
    QTest::newRow("1280x800") << QRect(0, 0, 1280, 800) << QSize(1280, 800) << true << 8;
    QTest::newRow("1024x600 netbook") << QRect(0, 0, 1024, 600) << QSize(1024, 600) << true << 4;
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QSize(1360, 1060) << false << 8;
    QTest::newRow("1920x1080 with a panel") << QRect(0, 0, 1920, 1040) << QSize(1360, 1040) << false << 8;
    QTest::newRow("second screen") << QRect(1920, 0, 1366, 768) << QSize(1360, 768) << false << 8;
}

void TestActionEditDlg::fitsScreen() {
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    QFETCH(bool, scrolls);
    QFETCH(int, rows);
    QWidget mainWindow;
    mainWindow.setStyleSheet(QLatin1String(kMainSheet));
    TestEditor dlg(QStringLiteral("cn"), nullptr, &mainWindow);
    windowshell::fitInto(&dlg, QSize(ActionEditDlg::kFormWidth, ActionEditDlg::kFormHeight), area);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    windowshell::fitInto(&dlg, QSize(ActionEditDlg::kFormWidth, ActionEditDlg::kFormHeight), area);
    QCOMPARE(dlg.size(), size);
    QVERIFY2(area.contains(dlg.geometry()),
             qPrintable(
                 QStringLiteral("%1,%2 %3x%4").arg(dlg.x()).arg(dlg.y()).arg(dlg.width()).arg(dlg.height())));
    QScrollArea* scroll = dlg.scrollArea;
    const bool scrolled =
        scroll->verticalScrollBar()->maximum() > 0 || scroll->horizontalScrollBar()->maximum() > 0;
    QCOMPARE(scrolled, scrolls);
    const int rowsShown =
        dlg.tableWidget->viewport()->height() / dlg.tableWidget->verticalHeader()->defaultSectionSize();
    QVERIFY2(rowsShown >= rows, qPrintable(QString::number(rowsShown)));

    // Every control: the title bar's buttons stay in view; the rest can be scrolled into it.
    QList<QWidget*> controls;
    for (QAbstractButton* button : dlg.findChildren<QAbstractButton*>())
        if (!button->objectName().isEmpty() && !button->objectName().startsWith(QLatin1String("qt_")))
            controls << button;
    controls << dlg.comboBox_action << dlg.lineEdit_time << dlg.tableWidget << dlg.filePathLabel;
    QVERIFY(controls.size() > 20);
    const QRect window = dlg.rect();
    for (QWidget* control : controls) {
        if (scroll->widget()->isAncestorOf(control)) {
            const QRect inContent(control->mapTo(scroll->widget(), QPoint(0, 0)), control->size());
            scroll->ensureVisible(inContent.left(), inContent.top(), 1, 1);
            scroll->ensureVisible(inContent.right(), inContent.bottom(), 1, 1);
            const QRect view(scroll->viewport()->mapTo(&dlg, QPoint(0, 0)), scroll->viewport()->size());
            const QRect at(control->mapTo(&dlg, QPoint(0, 0)), control->size());
            // Wider than the view (the table on a narrow screen): the view is full of it.
            const QRect seen = view & at;
            const bool reached = at.width() > view.width()
                                     ? seen.width() == view.width() && seen.height() == at.height()
                                     : view.contains(at);
            QVERIFY2(reached, qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                             .arg(control->objectName())
                                             .arg(at.x())
                                             .arg(at.y())
                                             .arg(at.width())
                                             .arg(at.height())));
        } else {
            const QRect at(control->mapTo(&dlg, QPoint(0, 0)), control->size());
            QVERIFY2(window.contains(at), qPrintable(control->objectName()));
        }
        QVERIFY2(control->isVisibleTo(&dlg), qPrintable(control->objectName()));
    }
}

// A taller window (maximised on a large screen) shows more of the list: the table takes all the
// extra height, the servo panel and the buttons keep theirs.
void TestActionEditDlg::extraHeightGoesToTable() {
    TestEditor dlg(QStringLiteral("cn"), nullptr);
    dlg.parts().list->setActions(QVector<ActionInfo>(100));
    dlg.parts().list->updateTableByActions();
    windowshell::fitInto(&dlg, QSize(ActionEditDlg::kFormWidth, ActionEditDlg::kFormHeight),
                         QRect(0, 0, 1920, 1080));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    const int tableAtForm = dlg.tableWidget->height();
    const int panelAtForm = dlg.widget_6->height();
    const int buttonAtForm = dlg.Button_Download->height();
    dlg.resize(1360, ActionEditDlg::kFormHeight + 300);
    QTRY_COMPARE(dlg.tableWidget->height(), tableAtForm + 300);
    QCOMPARE(dlg.widget_6->height(), panelAtForm);
    QCOMPARE(dlg.Button_Download->height(), buttonAtForm);
    const int rows = dlg.tableWidget->rowAt(dlg.tableWidget->viewport()->height() - 1) + 1;
    QVERIFY2(rows >= 14, qPrintable(QString::number(rows)));
}

// The duration cell's editor shows its text readably, in the table's own colours, also under the
// main window's dark sheet.
void TestActionEditDlg::durationEditorReadable() {
    QWidget mainWindow;
    mainWindow.setStyleSheet(QLatin1String(kMainSheet));
    TestEditor dlg(QStringLiteral("cn"), nullptr, &mainWindow);
    dlg.parts().list->setActions(QVector<ActionInfo>(2));
    dlg.parts().list->updateTableByActions();
    dlg.showDialog();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTableView* table = dlg.tableWidget;
    setCurrentCell(dlg, 1, 2);
    table->edit(table->model()->index(1, 2));
    QLineEdit* editor = nullptr;
    QTRY_VERIFY((editor = table->findChild<QLineEdit*>()) != nullptr);
    QTRY_VERIFY(editor->isVisible());
    const QColor text = editor->palette().color(QPalette::Text);
    const QColor ground = editor->palette().color(QPalette::Base);
    QVERIFY2(std::abs(text.lightness() - ground.lightness()) > 100,
             qPrintable(text.name() + QLatin1String(" on ") + ground.name()));
    // What is drawn: the text stands out from the ground.
    editor->deselect();
    const QImage image = editor->grab().toImage();
    const QColor drawnGround = image.pixelColor(image.width() - 4, image.height() / 2);
    QCOMPARE(drawnGround.lightness(), ground.lightness());
    QVERIFY(hasPixelLighterThan(image, image.rect().adjusted(3, 3, -3, -3), ground.lightness() + 100));
}

// A button that cannot be pressed looks it: the Download button while a download runs.
void TestActionEditDlg::disabledButtonLooksDisabled() {
    QWidget mainWindow;
    mainWindow.setStyleSheet(QLatin1String(kMainSheet));
    TestEditor dlg(QStringLiteral("cn"), nullptr, &mainWindow);
    dlg.showDialog();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QPushButton* button = dlg.Button_Download;
    const QPoint ground(4, button->height() / 2);
    const QColor enabled = button->grab().toImage().pixelColor(ground);
    button->setEnabled(false);
    const QColor disabled = button->grab().toImage().pixelColor(ground);
    QVERIFY2(disabled.lightness() + 20 < enabled.lightness(),
             qPrintable(disabled.name() + QLatin1String(" vs ") + enabled.name()));
}

// A failed download says how many actions the robot acknowledged and that the slot holds an
// incomplete group; a success says only that.
void TestActionEditDlg::failedDownloadSaysWhatSlotHolds_data() {
    QTest::addColumn<QString>("lan");
    QTest::addColumn<int>("done");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("toast");
    QTest::newRow("en, 37 of 100") << "en" << 37 << false
                                   << "Download failed: the robot acknowledged 37 of 100 actions, so slot 9 "
                                      "holds an incomplete group until a download succeeds";
    QTest::newRow("en, none") << "en" << 0 << false
                              << "Download failed: the robot acknowledged 0 of 100 actions, so slot 9 "
                                 "holds an incomplete group until a download succeeds";
    QTest::newRow("cn, 37 of 100")
        << "cn" << 37 << false
        << QString::fromUtf8(
               "下载失败：机器人只确认了 37 / 100 个动作，动作组 9 在下载成功之前保存的是不完整的动作组");
    QTest::newRow("en, all") << "en" << 100 << true << "Download complete";
}

void TestActionEditDlg::failedDownloadSaysWhatSlotHolds() {
    QFETCH(QString, lan);
    QFETCH(int, done);
    QFETCH(bool, ok);
    QFETCH(QString, toast);
    TestEditor dlg(lan, nullptr);
    emit dlg.parts().session->downloadProgressSignal(QStringLiteral("9"), 0, 100);
    emit dlg.parts().session->downloadProgressSignal(QStringLiteral("9"), done, 100);
    dlg.downloadStatusShow(ok);
    QCOMPARE(dlg.parts().toast->kind(), ok ? QStringLiteral("success") : QStringLiteral("error"));
    QCOMPARE(dlg.parts().toast->text(), toast);
    QVERIFY(dlg.Button_Download->isEnabled());
}

// The task thread hands over results, not texts: a result that arrives after a language switch
// is told in the new language.
void TestActionEditDlg::taskResultsTextedInLanguageOfNow() {
    WireEnd wire;
    if (!wire.ok()) QSKIP("no pseudo-terminal");
    TestEditor dlg(QStringLiteral("cn"), &wire.port);
    device::Timing timing;
    timing.answerWait = std::chrono::seconds(10);
    dlg.parts().session->setTiming(timing);
    std::atomic<int> served{0};
    // Direct: counted on the task thread, while this thread leaves its queue of events alone.
    connect(
        dlg.parts().session, &RobotSession::taskDoneSignal, &dlg,
        [&served](ActionEditDlg::TaskKind) { ++served; }, Qt::DirectConnection);
    dlg.eraseSingle();
    QCOMPARE(wire.waitFor(1), QList<QByteArray>{"K|4|6"});
    wire.say("K&");
    // No event is handled meanwhile: the erase's result waits in the queue until after the switch.
    QElapsedTimer clock;
    clock.start();
    while (served.load() == 0 && clock.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    QCOMPARE(served.load(), 1);
    dlg.changeLanguage(QStringLiteral("en"));
    QCoreApplication::processEvents();
    QCOMPARE(dlg.parts().toast->kind(), QStringLiteral("success"));
    QCOMPARE(dlg.parts().toast->text(), LanguageTool::getTranslateStr("en", "delete_file_success"));
}

QTEST_MAIN(TestActionEditDlg)
#include "test_actioneditdlg.moc"
