/*
 * Shows a message log that it points to but does not own, so the log must outlive the window. The
 * text is a snapshot: refresh() replaces it as a whole from plainText(), and whoever adds a
 * message has to call refresh() for an open window to show it. Copying builds the text anew from
 * the log, whatever is selected in the window.
 */
#include "ui/messagelogview.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/languagetool.h"
#include "ui/messagelog.h"

namespace {

// Its own colours: the main window's sheet reaches every descendant with a dark background.
const char* const kSheet =
    "QDialog { background-color: rgb(42, 44, 59); }"
    "QLabel { color: white; font-family: \"Microsoft YaHei\"; font-size: 14px; }"
    "QPlainTextEdit { background-color: white; color: rgb(30, 30, 30); font-family: \"Microsoft YaHei\";"
    " font-size: 13px; border: 1px solid rgb(110, 118, 139); }"
    "QPushButton { background-color: rgb(69, 74, 92); color: white; border: 1px solid rgb(110, 118, 139);"
    " padding: 4px 14px; font-family: \"Microsoft YaHei\"; font-size: 13px; }"
    "QPushButton:hover { background-color: rgb(90, 96, 118); }";

}  // namespace

MessageLogView::MessageLogView(const MessageLog* log, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint), log(log) {
    // Closing this window must not count as closing the program's last one.
    setAttribute(Qt::WA_QuitOnClose, false);
    setStyleSheet(QLatin1String(kSheet));
    // Without a window manager there is no title bar: the window names itself.
    title = new QLabel(this);
    lines = new QPlainTextEdit(this);
    lines->setReadOnly(true);
    // Read-only keeps selecting with the mouse and the keyboard, and Ctrl+C.
    lines->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lines->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    copyButton = new QPushButton(this);
    closeButton = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(copyButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(lines);
    layout->addLayout(buttons);
    resize(640, 360);
    connect(copyButton, &QPushButton::clicked, this, &MessageLogView::copyAll);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    // The title and buttons have no text until this call; the list stays empty, as the window is
    // still hidden.
    setLanguage(language);
}

void MessageLogView::setLanguage(const QString& lan) {
    // Stored first, because the lambda below and plainText() both read it.
    language = lan;
    auto text = [&](const char* key) { return LanguageTool::getTranslateStr(language, QLatin1String(key)); };
    setWindowTitle(text("message_log"));
    title->setText(text("message_log"));
    copyButton->setText(text("message_log_copy"));
    closeButton->setText(text("message_log_close"));
    // The kind words are part of the listed text, so an open list is rebuilt; a hidden one waits
    // for the refresh() that comes with opening it.
    if (isVisible()) refresh();
}

// Kind words are looked up at each call, so old entries follow a language change, while their
// message text stays as it was logged.
QString MessageLogView::plainText() const {
    QStringList out;
    for (const MessageLog::Entry& entry : log->entries())
        out << MessageLog::line(entry,
                                LanguageTool::getTranslateStr(language, MessageLog::kindKey(entry.kind)));
    return out.join(QLatin1Char('\n'));
}

void MessageLogView::refresh() {
    lines->setPlainText(plainText());
    // Replacing the text loses the scroll position, so the view is taken back to the newest line.
    lines->verticalScrollBar()->setValue(lines->verticalScrollBar()->maximum());
}

void MessageLogView::copyAll() { QApplication::clipboard()->setText(plainText()); }
