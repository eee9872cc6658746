#pragma once
// The action editor inside the real main window, connected to the virtual robot over a
// pseudo-terminal: the set-up of the editor's end-to-end tests, what the editor sent on the wire,
// and the information boxes it showed (each answered at once, its "title / text" kept; the
// question before an erase answered yes).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "virtualrobot.h"

class ActionEditDlg;
class MainWindow;

namespace editorwire {

// The messages in `wire`, split at "&" (what follows the last "&" is left out).
QList<QByteArray> messagesOf(const QByteArray& wire);
QList<QByteArray> startingWith(const QList<QByteArray>& messages, const QByteArray& head);

}  // namespace editorwire

class EditorWindow {
public:
    EditorWindow();
    ~EditorWindow();
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // The robot, the main window connected to it, and the editor shown with the position read of
    // the show served. False with `error()` when a step failed.
    bool start();
    // Before start(): the robot keeps a link at `path` to its pseudo-terminal, also across a
    // replug, and the window connects that path.
    void useStableLink(const QString& path) { link_ = path; }
    // A new robot on a new port (after the old one vanished), connected as a person does.
    bool replaceRobot();
    QString error() const { return error_; }

    VirtualRobot& robot() { return *robot_; }
    MainWindow& window() { return *window_; }
    ActionEditDlg* dialog() const { return dialog_; }

    // The text of a language key in the editor's language.
    QString t(const char* key) const;
    // What the editor sent since the last forget(), the main window's walking stops left out.
    QList<QByteArray> sent() const;
    void forget();
    bool waitSent(const QByteArray& head, int count, int timeoutMs = 5000) const;
    // The run button's two looks.
    bool idleLook() const;
    bool runningLook() const;

    QStringList boxes;
    // "title / text" of every question before an erase (the editor's own box); each is answered yes.
    QStringList eraseQuestions;

private:
    bool startRobot();
    bool connectRobot();

    std::unique_ptr<VirtualRobot> robot_;
    std::unique_ptr<MainWindow> window_;
    ActionEditDlg* dialog_ = nullptr;
    QTimer boxWatcher_;
    int wireMark_ = 0;
    QString error_;
    QString link_;
};
