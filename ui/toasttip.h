#pragma once
// The transient message popup of a window: a picture of the message's kind and one line of text,
// shown for two seconds over a soft shadow. A new message replaces the one on screen at once.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>

class QLabel;
class QTimer;

class ToastTip : public QDialog {
    Q_OBJECT

public:
    static constexpr int kShowMs = 2000;
    static constexpr int kShadowCount = 10;

    ToastTip();

    // kind "success" and "error" pick their own picture; any other kind shows the information one.
    void showText(const QString& kind, const QString& text);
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

signals:
    void shown(const QString& kind, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* placementWindow() const;
    void placeOverHost();

    QPointer<QWidget> hostWindow;
    QString lastKind;
    QString lastImagePath;
};
