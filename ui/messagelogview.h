#pragma once
// The window that lists a window's message log: one line a message (time, kind, text), selectable
// and copyable, the newest at the bottom; it follows the log while open.
#include <QDialog>
#include <QString>

class MessageLog;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class MessageLogView : public QDialog {
    Q_OBJECT

public:
    MessageLogView(const MessageLog* log, QWidget* parent);

    void setLanguage(const QString& lan);
    // Shows the log as it is now.
    void refresh();
    // The whole log as text, one message a line, as Copy all puts it on the clipboard.
    QString plainText() const;

    QLabel* title;
    QPlainTextEdit* lines;
    QPushButton* copyButton;
    QPushButton* closeButton;

private:
    void copyAll();

    const MessageLog* log;
    QString language = QStringLiteral("en");
};
