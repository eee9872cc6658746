/*
 * Runs the real main window and its action editor against a virtual robot, and reads results from
 * the bytes the robot received and the boxes the window raised. start() has to succeed first,
 * since it creates the robot and window and sets the dialog pointer the other methods use. From
 * then on forget() moves a mark along the robot's wire, and sent() and waitSent() look only past
 * that mark. A timer answers message boxes meanwhile, so a test never has to click one.
 */
#include "editorwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "app/mainwindow.h"
#include "editor/actioneditdlg.h"
#include "editor/dialogprompts.h"
#include "editor/robotsession.h"
#include "link/portlist.h"
#include "link/serialport.h"
#include "queuedrecord.h"
#include "ui/languagetool.h"

namespace editorwire {

QList<QByteArray> messagesOf(const QByteArray& wire) {
    // Splitting "A&B&C" gives three parts and drops the unfinished C. An empty wire still splits
    // into one empty part, so there is one to remove.
    QList<QByteArray> out = wire.split('&');
    out.removeLast();  // what follows the last "&" (empty, or a message still coming)
    return out;
}

QList<QByteArray> startingWith(const QList<QByteArray>& messages, const QByteArray& head) {
    QList<QByteArray> out;
    for (const QByteArray& m : messages)
        if (m.startsWith(head)) out << m;
    return out;
}

}  // namespace editorwire

EditorWindow::EditorWindow() {
    // A modal box runs its own event loop, in which this timer still fires, so the box is answered
    // even while the code that opened it is blocked.
    QObject::connect(&boxWatcher_, &QTimer::timeout, &boxWatcher_, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (box->objectName() == QLatin1String(DialogPrompts::kEraseBoxName)) {
            eraseQuestions << box->windowTitle() + " / " + box->text();
            for (QAbstractButton* button : box->buttons())
                if (box->buttonRole(button) == QMessageBox::YesRole) button->click();
            // Leaves before accept(), so an erase question is answered only through its yes button
            // and stays out of boxes.
            return;
        }
        boxes << box->windowTitle() + " / " + box->text();
        box->accept();
    });
    boxWatcher_.start(20);
}

EditorWindow::~EditorWindow() {
    // The window goes first, while the robot at the other end of its port still exists.
    window_.reset();
    robot_.reset();
    portlist::setExtraPorts({});
}

bool EditorWindow::startRobot() {
    robot_ = std::make_unique<VirtualRobot>();
    QStringList args{QStringLiteral("--battery-interval"), QStringLiteral("0")};
    if (!link_.isEmpty()) args << QStringLiteral("--link") << link_;
    if (robot_->start(VirtualRobot::Serial, args)) return true;
    error_ = robot_->error();
    return false;
}

bool EditorWindow::connectRobot() {
    const QString path = link_.isEmpty() ? robot_->ptyPath() : link_;
    portlist::setExtraPorts({path});
    QTest::mousePress(window_->serialComboBox, Qt::LeftButton);
    window_->serialComboBox->hidePopup();
    window_->serialComboBox->setCurrentIndex(window_->serialComboBox->findText(path));
    QTest::mouseClick(window_->comConnectBtn, Qt::LeftButton);
    if (window_->serialPort()->isOpen()) return true;
    error_ = QStringLiteral("the robot's port did not open");
    return false;
}

bool EditorWindow::start() {
    if (!startRobot()) return false;
    window_ = std::make_unique<MainWindow>();
    window_->show();
    if (!connectRobot()) return false;
    dialog_ = window_->editorDialog();
    // Recording begins before the dialog is shown, so an early done signal is not missed.
    QueuedRecord<ActionEditDlg::TaskKind> done(dialog_->parts().session, &RobotSession::taskDoneSignal);
    dialog_->showDialog();
    if (!QTest::qWaitFor([&] { return done.count() > 0; }, 5000) ||
        !QTest::qWaitFor([&] { return robot_->wire().contains("M&"); }, 5000)) {
        error_ = QStringLiteral("the position read of the show was not served: ") +
                 QString::fromLatin1(robot_->wire());
        return false;
    }
    // The read's result reaches the cards after its done signal: let it land first.
    QCoreApplication::processEvents();
    forget();
    return true;
}

bool EditorWindow::replaceRobot() {
    if (!startRobot() || !connectRobot()) return false;
    // The new robot's wire starts from nothing, so a mark measured on the old one would not fit
    // it.
    forget();
    return true;
}

QString EditorWindow::t(const char* key) const {
    return LanguageTool::getTranslateStr(dialog_->language(), QLatin1String(key));
}

QList<QByteArray> EditorWindow::sent() const {
    QList<QByteArray> out;
    // With the mark at 4, "A|1&B|2&" yields just "B|2".
    for (const QByteArray& m : editorwire::messagesOf(robot_->wire().mid(wireMark_)))
        if (!m.startsWith("C|")) out << m;
    return out;
}

void EditorWindow::forget() { wireMark_ = robot_->wire().size(); }

// Succeeds on count or more matches since the last forget(); a head of "C|" finds none, as sent()
// drops those.
bool EditorWindow::waitSent(const QByteArray& head, int count, int timeoutMs) const {
    return QTest::qWaitFor([&] { return editorwire::startingWith(sent(), head).size() >= count; }, timeoutMs);
}

bool EditorWindow::idleLook() const { return dialog_->Button_Run->styleSheet().contains("play-online.png"); }

bool EditorWindow::runningLook() const {
    return dialog_->Button_Run->styleSheet().contains("pause-online.png");
}
