// The robot's cable pulled and pushed back during live control and in the editor: the window waits
// for that robot (and no other), says so, takes it back within a watchdog period with the stop
// message first, and goes on as before; Disconnect or another port ends the wait. The robot keeps
// a link to its pseudo-terminal at a fixed path, as a USB adapter keeps its by-id name; a link of
// that name that leads to a shell's terminal, or that another user made, is not followed.
#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "app/mainwindow.h"
#include "app/robotlinks.h"
#include "editor/actiondocument.h"
#include "editor/actioneditdlg.h"
#include "editor/actionlistpanel.h"
#include "editor/onlinerun.h"
#include "editor/servopanel.h"
#include "editorwindow.h"
#include "heldterminal.h"
#include "link/portlist.h"
#include "link/protocol.h"
#include "link/serialport.h"
#include "livewindow.h"
#include "pseudoterminal.h"
#include "queuedrecord.h"
#include "ui/languagetool.h"
#include "ui/toasttip.h"
#include "widgets/servowidget.h"

namespace {

constexpr int kWaitMs = 5000;

QString text(const MainWindow& w, const char* key) {
    return LanguageTool::getTranslateStr(w.currentLanguage(), QLatin1String(key));
}

bool showsImage(QLabel* label, const char* path) {
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    return !shown.isNull() && shown.toImage() == QPixmap(QLatin1String(path)).toImage();
}

// What the serial group shows, as one word, or what is wrong with it: the port open, waiting for
// the robot, or closed; each with its image, button text, selector and waiting line.
QString shownState(MainWindow& w) {
    const bool open = w.serialPort()->isOpen();
    const bool waiting = w.robotLinks()->serial().waiting();
    const bool label = !w.serialWaitLabel->isHidden();
    const bool connectedImage = showsImage(w.comConnectImg, ":/images/connect.png");
    const QString button = w.comConnectBtn->text();
    if (open && !waiting && !label && connectedImage && button == text(w, "disconnect") &&
        !w.serialComboBox->isEnabled())
        return QStringLiteral("open");
    if (!open && waiting && label && !connectedImage && button == text(w, "disconnect") &&
        w.serialComboBox->isEnabled() && w.serialWaitLabel->text() == text(w, "serial_waiting"))
        return QStringLiteral("waiting");
    if (!open && !waiting && !label && !connectedImage && button == text(w, "connect") &&
        w.serialComboBox->isEnabled())
        return QStringLiteral("closed");
    return QStringLiteral("inconsistent: open %1, waiting %2, line %3, image %4, button \"%5\"")
        .arg(open)
        .arg(waiting)
        .arg(label)
        .arg(connectedImage)
        .arg(button);
}

// Looks at the group every few milliseconds while a test runs the event loop, and keeps the first
// state shown that does not hold together.
class StateWatch {
public:
    explicit StateWatch(MainWindow& w) : w_(w) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const QString state = shownState(w_);
            if (state.startsWith(QLatin1String("inconsistent")) && fault_.isEmpty()) fault_ = state;
            if (seen_.isEmpty() || seen_.last() != state) seen_ << state;
        });
        timer_.start(5);
    }
    QString fault() const { return fault_; }
    QStringList seen() const { return seen_; }

private:
    MainWindow& w_;
    QTimer timer_;
    QString fault_;
    QStringList seen_;
};

// What reached the robot, message by message, checked against what the window handed over: each
// piece a whole message sent, except at most one first part of a message cut short; and the last
// piece `last`, whole (no fragment swallowed it). Empty when all holds, else what is wrong.
QString piecesFault(const QByteArray& wire, const QSet<QByteArray>& sent, const QByteArray& last, int* cut) {
    QList<QByteArray> pieces = wire.split('&');
    if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
    if (pieces.isEmpty() || pieces.last() != last)
        return QStringLiteral("the last message is \"%1\"")
            .arg(QString::fromLatin1(pieces.isEmpty() ? QByteArray() : pieces.last().right(60)));
    pieces.removeLast();
    *cut = 0;
    for (const QByteArray& piece : pieces) {
        if (sent.contains(piece)) continue;
        bool prefix = false;
        for (const QByteArray& message : sent)
            prefix = prefix || (message.startsWith(piece) && !piece.isEmpty());
        if (!prefix || ++*cut > 1)
            return QStringLiteral("not a message sent: \"%1\"").arg(QString::fromLatin1(piece.left(60)));
    }
    return QString();
}

}  // namespace

class Reconnect : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString linkPath() const { return dir.filePath(QStringLiteral("ttyROBOT")); }

    // The live window connected through the robot's fixed link.
    std::unique_ptr<LiveWindow> startLive() {
        auto live = std::make_unique<LiveWindow>();
        live->useStableLink(linkPath());
        if (!live->start()) return nullptr;
        return live;
    }

private slots:
    void replugDuringLiveControl();
    void anotherDeviceIsNotTaken();
    void linkToATerminalInUseIsNotFollowed_data();
    void linkToATerminalInUseIsNotFollowed();
    void userEndsTheWait_data();
    void userEndsTheWait();
    void faultMatrix();
    void quickReplugIsTakenBack_data();
    void quickReplugIsTakenBack();
    void cutMessageDoesNotSwallowTheNext_data();
    void cutMessageDoesNotSwallowTheNext();
    void interruptedDownloadFailsAndTheNextSucceeds();
    void onlineRunIsNotRestarted();
};

void Reconnect::replugDuringLiveControl() {
    auto live = startLive();
    QVERIFY(live);
    MainWindow& w = live->window();
    QSignalSpy toasts(w.toast(), &ToastTip::shown);
    live->hold(Qt::Key_W);
    QTRY_VERIFY_WITH_TIMEOUT(live->sent().endsWith("C|0|25|0&"), kWaitMs);
    live->forget();

    live->sim().command(QStringLiteral("unplug"));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("waiting"), kWaitMs);
    QCOMPARE(toasts.count(), 0);  // waiting is shown beside the button, not announced

    live->sim().command(QStringLiteral("plug"));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("open"), kWaitMs);
    QCOMPARE(w.toast()->text(), text(w, "serial_reconnected").replace("{}", linkPath()));
    // The offscreen platform activates the toast it shows (a window manager leaves the activation
    // where it was): the window under test takes it back for its key scans.
    QVERIFY(live->activate());
    // The stop first, then the key still held goes out again at its next scan.
    QVERIFY(live->waitScans(2));
    QCOMPARE(live->sent(), QByteArray("C|0|0|0&C|0|25|0&"));
    live->letGo(Qt::Key_W);
    QVERIFY(live->waitScans(2));
    QCOMPARE(live->sent(), QByteArray("C|0|0|0&C|0|25|0&C|0|0|0&"));
}

void Reconnect::anotherDeviceIsNotTaken() {
    auto live = startLive();
    QVERIFY(live);
    MainWindow& w = live->window();
    live->sim().command(QStringLiteral("unplug"));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("waiting"), kWaitMs);

    // Another robot appears, listed beside the fixed link: it is not the one waited for.
    VirtualRobot other;
    QVERIFY2(other.start(VirtualRobot::Serial, {QStringLiteral("--battery-interval"), QStringLiteral("0")}),
             qPrintable(other.error()));
    portlist::setExtraPorts({linkPath(), other.ptyPath()});
    QVERIFY(live->waitScans(4));  // well over four looks of the watchdog
    QCOMPARE(shownState(w), QStringLiteral("waiting"));
    QCOMPARE(other.wire(), QByteArray());

    // The wait was alive all along: the robot itself is taken.
    live->sim().command(QStringLiteral("plug"));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("open"), kWaitMs);
    QCOMPARE(live->sent(), QByteArray("C|0|0|0&"));
    QCOMPARE(other.wire(), QByteArray());
}

void Reconnect::linkToATerminalInUseIsNotFollowed_data() {
    QTest::addColumn<bool>("otherUser");  // false: a shell's terminal behind this user's link
    QTest::newRow("a shell's terminal") << false;
    QTest::newRow("a link another user made") << true;
}

// While the window waits, the link's name leads to another pseudo-terminal: a shell's (a process
// has it as its controlling terminal, at 9600 baud in canonical mode), or a free one behind a link
// another user made. It is never opened, nothing reaches it, its settings stay; the robot itself
// coming back is taken as ever.
void Reconnect::linkToATerminalInUseIsNotFollowed() {
    QFETCH(bool, otherUser);
    if (otherUser && ::geteuid() != 0) QSKIP("making a link of another user's needs root");
    auto live = startLive();
    QVERIFY(live);
    MainWindow& w = live->window();
    live->sim().command(QStringLiteral("unplug"));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("waiting"), kWaitMs);
    QVERIFY(!QFile::exists(linkPath()));

    PseudoTerminal pty;
    QVERIFY(pty.isOpen());
    HeldTerminal holder(pty.slavePath(), otherUser ? HeldTerminal::Open : HeldTerminal::Controlling);
    QVERIFY(holder.ok());
    const LineSettings before = lineSettings(pty.master());
    // Every open of the terminal from now on shows as an event.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, pty.slavePath().toLocal8Bit().constData(), IN_OPEN) >= 0);
    QVERIFY(QFile::link(pty.slavePath(), linkPath()));
    if (otherUser) QCOMPARE(::lchown(linkPath().toLocal8Bit().constData(), 65534, 65534), 0);

    QVERIFY(live->waitScans(4));  // well over four looks of the watchdog
    QCOMPARE(shownState(w), QStringLiteral("waiting"));
    char events[4096];
    QCOMPARE(int(::read(watch, events, sizeof events)), -1);  // nothing opened it
    QCOMPARE(pty.readAvailable(), QByteArray());
    QVERIFY(lineSettings(pty.master()) == before);

    // The robot itself: its link takes the place of that one.
    live->sim().command(QStringLiteral("plug"));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("open"), kWaitMs);
    QCOMPARE(live->sent(), QByteArray("C|0|0|0&"));
    QCOMPARE(pty.readAvailable(), QByteArray());
    QCOMPARE(int(::read(watch, events, sizeof events)), -1);
}

void Reconnect::userEndsTheWait_data() {
    QTest::addColumn<bool>("choose");  // false: Disconnect; true: another port chosen
    QTest::newRow("Disconnect") << false;
    QTest::newRow("another port chosen") << true;
}

void Reconnect::userEndsTheWait() {
    QFETCH(bool, choose);
    auto live = startLive();
    QVERIFY(live);
    MainWindow& w = live->window();
    VirtualRobot other;
    QVERIFY2(other.start(VirtualRobot::Serial, {QStringLiteral("--battery-interval"), QStringLiteral("0")}),
             qPrintable(other.error()));
    portlist::setExtraPorts({linkPath(), other.ptyPath()});
    live->sim().command(QStringLiteral("unplug"));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("waiting"), kWaitMs);
    // Refreshing the list is no choice yet.
    QTest::mousePress(w.serialComboBox, Qt::LeftButton);
    QCOMPARE(shownState(w), QStringLiteral("waiting"));

    if (choose) {
        w.serialComboBox->setCurrentIndex(w.serialComboBox->findText(other.ptyPath()));
    } else {
        QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
    }
    QCOMPARE(shownState(w), QStringLiteral("closed"));
    QVERIFY(!w.serialPort()->isOpen());

    // The robot coming back is no longer taken.
    const int mark = live->sim().wire().size();
    live->sim().command(QStringLiteral("plug"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(linkPath()), kWaitMs);
    QVERIFY(live->waitScans(3));
    QCOMPARE(shownState(w), QStringLiteral("closed"));
    QCOMPARE(live->sim().wire().mid(mark), QByteArray());
    QCOMPARE(other.wire(), QByteArray());

    if (choose) {
        // The chosen port opens as ever.
        QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
        QCOMPARE(shownState(w), QStringLiteral("open"));
        QCOMPARE(w.serialPort()->portName(), other.ptyPath());
    }
}

// Vanish, return, vanish again within 100 ms, return as another device, and the robot itself at
// last: at every moment the group shows one whole state, and each step ends in the true one.
void Reconnect::faultMatrix() {
    auto live = startLive();
    QVERIFY(live);
    MainWindow& w = live->window();
    StateWatch watch(w);
    VirtualRobot& sim = live->sim();

    sim.command(QStringLiteral("unplug"));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("waiting"), kWaitMs);

    sim.command(QStringLiteral("plug"));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("open"), kWaitMs);
    QCOMPARE(live->sent(), QByteArray("C|0|0|0&"));
    QVERIFY(live->activate());  // from the toast, as above

    // Gone again a moment after coming back: taken back or not, it ends waiting, not open.
    live->forget();
    sim.command(QStringLiteral("unplug"));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("waiting"), kWaitMs);
    sim.command(QStringLiteral("plug"));
    // The fault itself: back for 50 ms only (not a wait for the window).
    QTest::qWait(50);
    sim.command(QStringLiteral("unplug"));
    QVERIFY(sim.sync());
    QVERIFY(!QFile::exists(linkPath()));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("waiting"), kWaitMs);
    QVERIFY(live->activate());  // a toast if it was taken back meanwhile
    QVERIFY(live->waitScans(2));
    QCOMPARE(shownState(w), QStringLiteral("waiting"));

    // Another device comes instead.
    VirtualRobot other;
    QVERIFY2(other.start(VirtualRobot::Serial, {QStringLiteral("--battery-interval"), QStringLiteral("0")}),
             qPrintable(other.error()));
    portlist::setExtraPorts({linkPath(), other.ptyPath()});
    QVERIFY(live->waitScans(3));
    QCOMPARE(shownState(w), QStringLiteral("waiting"));
    QCOMPARE(other.wire(), QByteArray());

    // The robot itself, at last.
    const int mark = sim.wire().size();
    sim.command(QStringLiteral("plug"));
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("open"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(sim.wire().mid(mark).startsWith("C|0|0|0&"), kWaitMs);

    // Gone and back at once, quicker than the watchdog looks: the failed descriptor is no
    // connection, and the robot is taken back through a new one.
    QVERIFY(live->activate());
    const int quick = sim.wire().size();
    sim.command(QStringLiteral("replug 0"));
    QTRY_VERIFY_WITH_TIMEOUT(sim.wire().mid(quick).startsWith("C|0|0|0&"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("open"), kWaitMs);
    QVERIFY2(watch.fault().isEmpty(), qPrintable(watch.fault()));
    qInfo() << "states shown:" << watch.seen();
}

// The device gone and its path back before the watchdog looks (a hub's reset, a loose connector):
// the descriptor that failed is closed and the robot taken back as after a pull, whatever the
// delay, and what the window sends afterwards reaches it.
void Reconnect::quickReplugIsTakenBack_data() {
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("editorShown");  // the editor reads the port, not the receive loop
    for (int delay : {0, 20, 50, 100, 250}) QTest::addRow("replug %d ms", delay) << delay << false;
    QTest::newRow("replug 0 ms, editor shown") << 0 << true;
}

void Reconnect::quickReplugIsTakenBack() {
    QFETCH(int, delayMs);
    QFETCH(bool, editorShown);
    auto live = startLive();
    QVERIFY(live);
    MainWindow& w = live->window();
    VirtualRobot& sim = live->sim();
    if (editorShown) {
        w.editorDialog()->showDialog();
        QTRY_VERIFY(w.serialPort()->readerClaimed());
        // The show's position read is on the robot's record before the mark, not after it.
        QTRY_VERIFY(sim.wire().contains("M&"));
    }
    live->forget();
    const int mark = sim.wire().size();
    sim.command(QStringLiteral("replug %1").arg(delayMs));
    QVERIFY(sim.sync());
    // The stop first, through a new descriptor.
    QTRY_VERIFY_WITH_TIMEOUT(sim.wire().mid(mark).startsWith("C|0|0|0&"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(shownState(w), QStringLiteral("open"), kWaitMs);
    QVERIFY(!w.serialPort()->deviceFailed());
    live->forget();
    w.sendCmd(QStringLiteral("C|0|25|0"));
    QCOMPARE(live->sent(), QByteArray("C|0|25|0&"));
}

// The robot stops reading in the middle of the window's messages: the write gives up at the stall
// limit, or the user's Disconnect gives up in the close's grace, with part of a message on the line.
// Once the robot reads again, the next message arrives whole, as a message of its own.
void Reconnect::cutMessageDoesNotSwallowTheNext_data() {
    QTest::addColumn<bool>("disconnect");
    QTest::newRow("stall limit") << false;
    QTest::newRow("Disconnect during the stall") << true;
}

void Reconnect::cutMessageDoesNotSwallowTheNext() {
    QFETCH(bool, disconnect);
    auto live = startLive();
    QVERIFY(live);
    MainWindow& w = live->window();
    VirtualRobot& sim = live->sim();
    live->forget();
    const int mark = sim.wire().size();
    sim.command(QStringLiteral("stop-reading-serial on"));
    QVERIFY(sim.sync());
    // Live servo moves as the editor sends them, far more than the line holds (some 70 KB); their
    // trace lines would drown the test's own.
    constexpr int kMoves = 8000;
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QSet<QByteArray> sent;
    for (int i = 0; i < kMoves; ++i) {
        const QString move = protocol::moveServoCmd(1 + i % 18, 500 + i % 2000, 0);
        sent.insert(move.toLatin1());
        w.sendCmd(move);
    }
    if (disconnect) {
        QTRY_VERIFY_WITH_TIMEOUT(w.serialPort()->queuedWrites() < kMoves, kWaitMs);
        QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
        QCOMPARE(shownState(w), QStringLiteral("closed"));
    }
    // Given up: the stall limit, or the close, dropped the rest.
    QTRY_COMPARE_WITH_TIMEOUT(w.serialPort()->queuedWrites(), 0, 30000);
    QLoggingCategory::setFilterRules(QString());
    const bool cut = w.serialPort()->owesTerminator();
    sim.command(QStringLiteral("stop-reading-serial off"));
    QVERIFY(sim.sync());
    if (disconnect) {
        QTest::mousePress(w.serialComboBox, Qt::LeftButton);
        w.serialComboBox->setCurrentIndex(w.serialComboBox->findText(linkPath()));
        QTest::mouseClick(w.comConnectBtn, Qt::LeftButton);
        QCOMPARE(shownState(w), QStringLiteral("open"));
    }
    w.sendCmd(QStringLiteral("C|0|0|0"));
    QTRY_VERIFY_WITH_TIMEOUT(sim.wire().endsWith("C|0|0|0&"), kWaitMs);
    int fragments = 0;
    const QString fault = piecesFault(sim.wire().mid(mark), sent, "C|0|0|0", &fragments);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(fragments, cut ? 1 : 0);
    // A line that filled exactly at a message's end leaves nothing to end; rare, and still right.
    qInfo() << (cut ? "a message was cut and ended by the terminator" : "the line filled at a message's end");
}

void Reconnect::interruptedDownloadFailsAndTheNextSucceeds() {
    EditorWindow ed;
    ed.useStableLink(linkPath());
    QVERIFY2(ed.start(), qPrintable(ed.error()));
    ActionEditDlg* dlg = ed.dialog();
    VirtualRobot& sim = ed.robot();
    dlg->lineEdit_time->setText("100");
    for (int i = 1; i <= 3; ++i) {
        dlg->parts().cards->cards()[0]->setAngleValue(1000 + i);
        dlg->addAction();
    }
    QueuedRecord<ActionEditDlg::TaskKind> done(dlg->parts().session, &RobotSession::taskDoneSignal);
    // The robot acknowledges the first action (answered here), then is unplugged.
    sim.command("silent on");
    QVERIFY(sim.sync());
    ed.forget();
    dlg->downloadClick();
    QVERIFY(ed.waitSent("K|3|6|3|1|", 1));
    sim.command("say K|3&");
    QVERIFY(ed.waitSent("K|3|6|3|2|", 1));
    sim.command("unplug");
    QTRY_VERIFY_WITH_TIMEOUT(done.values().contains(ActionEditDlg::TaskKind::DOWNLOAD_ACTION), 10000);
    QTRY_VERIFY(dlg->Button_Download->isEnabled());
    // What the slot holds now: the first of three actions.
    const QString held = ed.t("download_fail_held")
                             .replace("{0}", ed.t("download_fail"))
                             .replace("{1}", "1")
                             .replace("{2}", "3")
                             .replace("{3}", "6");
    QCOMPARE(dlg->parts().toast->text(), held);
    QTRY_VERIFY_WITH_TIMEOUT(ed.window().robotLinks()->serial().waiting(), kWaitMs);

    // Back: the positions are read again while the editor is shown; nothing is resumed.
    sim.command("silent off");
    ed.forget();
    done.clear();
    sim.command("plug");
    QTRY_VERIFY_WITH_TIMEOUT(ed.window().serialPort()->isOpen(), kWaitMs);
    QVERIFY(ed.waitSent("M", 1));
    QTRY_VERIFY_WITH_TIMEOUT(done.values().contains(ActionEditDlg::TaskKind::READ_ANGLE), kWaitMs);
    QVERIFY(editorwire::startingWith(ed.sent(), "K|3").isEmpty());

    // The next download succeeds without the user connecting again.
    done.clear();
    ed.forget();
    dlg->downloadClick();
    QTRY_VERIFY_WITH_TIMEOUT(done.values().contains(ActionEditDlg::TaskKind::DOWNLOAD_ACTION), 10000);
    QCOMPARE(dlg->parts().toast->text(), ed.t("download_success"));
    QCOMPARE(editorwire::startingWith(ed.sent(), "K|3|6|3|").size(), 3);
}

void Reconnect::onlineRunIsNotRestarted() {
    EditorWindow ed;
    ed.useStableLink(linkPath());
    QVERIFY2(ed.start(), qPrintable(ed.error()));
    ActionEditDlg* dlg = ed.dialog();
    VirtualRobot& sim = ed.robot();
    dlg->lineEdit_time->setText("300");
    for (int i = 1; i <= 3; ++i) {
        dlg->parts().cards->cards()[0]->setAngleValue(1000 + i);
        dlg->addAction();
    }
    QueuedRecord<int> rows(dlg->parts().session, &RobotSession::runonlineSetIndexSignal);
    dlg->runOnlineClick();
    QVERIFY(ed.waitSent("K|1|0", 1));
    QTRY_VERIFY_WITH_TIMEOUT(rows.count() > 0, kWaitMs);
    sim.command("unplug");
    QTRY_VERIFY_WITH_TIMEOUT(!ed.boxes.isEmpty(), 10000);
    QCOMPARE(ed.boxes, QStringList{ed.t("runonline_stop") + " / " + ed.t("disconnect_to_stop")});
    QTRY_VERIFY(ed.idleLook());

    ed.forget();
    sim.command("plug");
    QTRY_VERIFY_WITH_TIMEOUT(ed.window().serialPort()->isOpen(), kWaitMs);
    QVERIFY(ed.waitSent("M", 1));
    QVERIFY(sim.sync());
    QVERIFY(ed.idleLook());
    QVERIFY(!dlg->parts().online->isOn());
    QCOMPARE(ed.sent(), QList<QByteArray>{"M"});
}

QTEST_MAIN(Reconnect)
#include "test_reconnect.moc"
