#ifndef CONTROLORIENTIONVIEW_H
#define CONTROLORIENTIONVIEW_H

#include <QString>
#include <QWidget>

class ControlButton;

// The direction pad: a stop disc (index 0) inside four ring segments, forward (1), backward (2),
// left (3) and right (4). It reports mouse gestures by index and shows the buttons of held keys.
class ControlOrientionView : public QWidget {
    Q_OBJECT

public:
    explicit ControlOrientionView(QWidget* parent = nullptr);

    // "cn" gives the Chinese texts, any other code the English ones.
    void setLanguage(const QString& lan);
    // Only the exact upper-case keys W, S, A and D change a button; anything else is ignored.
    void setBtnStatusByKey(const QString& key, bool pressed = true);
    void resetBtnStyle();

    void controlClick(int index);
    void controlPressed(int index);
    void controlReleased(int index);

    ControlButton* centerBtn = nullptr;
    ControlButton* upBtn = nullptr;
    ControlButton* downBtn = nullptr;
    ControlButton* leftBtn = nullptr;
    ControlButton* rightBtn = nullptr;

signals:
    void controlClickSignal(int);
    void controlPressedSignal(int);
    void controlReleasedSignal(int);

private:
    void wireArrowButton(ControlButton* button, int index);
};

#endif  // CONTROLORIENTIONVIEW_H
