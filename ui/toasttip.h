#pragma once
// The transient message popup of a window: a picture of the message's kind and one line of text,
// shown for two seconds over a soft shadow. A new message replaces the one on screen at once.
// Every message also goes into the window's message log, which a click on the popup opens.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>

#include "ui/messagelog.h"
#include "ui/messagelogview.h"

class QLabel;
class QPushButton;
class QTimer;

class ToastTip : public QDialog {
    Q_OBJECT

public:
    static constexpr int kShowMs = 2000;
    static constexpr int kShadowCount = 10;

    ToastTip();
    ~ToastTip() override;

    // kind "success" and "error" pick their own picture; any other kind shows the information one.
    void showText(const QString& kind, const QString& text);
    // A message that stays until the user closes it (its close button), for a hint that carries a
    // command to type: there is time to read and select it.
    void showLasting(const QString& kind, const QString& text);
    // Whether the message on screen waits to be closed.
    bool lasting() const { return stays; }
    // The language of the log window and its texts.
    void setLanguage(const QString& lan);

    // The messages shown so far, and the window that lists them (opened over the host window).
    const MessageLog& messageLog() const { return messages; }
    void openLog();
    MessageLogView* logView() const { return view; }
    // The window whose messages this popup shows; each message appears centred over it. Without
    // one (or while it is hidden or minimised), the window of the widget whose signal asked for the
    // message, the active window, the window under the mouse pointer, or else the middle of the
    // screen. The popup has no parent, so the windowing system would otherwise place it, and
    // without a window manager that is the screen's top-left corner.
    void setHostWindow(QWidget* window);
    void timeOutSignal();

    // The message last shown (it stays readable after the popup has gone).
    QString kind() const { return lastKind; }
    QString text() const;
    QString imagePath() const { return lastImagePath; }

    static QString imagePathForKind(const QString& kind);
    // Alpha of shadow outline i, from the outermost (0) inward: 150 - 50 * sqrt(i), cut to a whole number.
    static std::array<int, kShadowCount> shadowAlphas();

    QLabel* statusImg;
    QLabel* tipLabel;
    bool isShow = false;
    const int border_width = 20;
    QTimer* timer;
    QPushButton* closeButton;

signals:
    void shown(const QString& kind, const QString& text);
    void languageChanged(const QString& lan);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* placementWindow() const;
    void placeOverHost();
    void present(const QString& kind, const QString& text, bool untilClosed);
    // A text wider than the window it reports on wraps to the window's width.
    void fitText(const QString& text);

    QPointer<QWidget> hostWindow;
    QString lastKind;
    QString lastImagePath;
    bool stays = false;
    MessageLog messages;
    QString language = QStringLiteral("en");
    QPointer<MessageLogView> view;
};
