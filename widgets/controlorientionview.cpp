/*
 * Lays out five masked image buttons on a fixed square and turns their clicks, presses and
 * releases into signals that carry the button's index. The look of held keys takes a separate
 * path: setBtnStatusByKey restyles a button without emitting anything, so showing a key never
 * reports a gesture. Both paths work on the same five buttons, which the constructor creates and
 * parents to this widget.
 */
#include "widgets/controlorientionview.h"

#include "widgets/controlbutton.h"

namespace {

constexpr int padSize = 260;
constexpr int discSize = 90;
constexpr int segmentLength = 172;
constexpr int segmentDepth = 90;

}  // namespace

ControlOrientionView::ControlOrientionView(QWidget* parent) : QWidget(parent) {
    setFixedSize(padSize, padSize);

    // Creation order matters: later buttons lie above earlier ones where their rectangles overlap,
    // and only the masks decide which one a press reaches.
    centerBtn = new ControlButton(QStringLiteral("急停"), QStringLiteral("center.png"), this);
    upBtn = new ControlButton(QStringLiteral("前进(W)"), QStringLiteral("up.png"), this);
    downBtn = new ControlButton(QStringLiteral("后退(S)"), QStringLiteral("down.png"), this);
    leftBtn = new ControlButton(QStringLiteral("左移(A)"), QStringLiteral("left.png"), this);
    rightBtn = new ControlButton(QStringLiteral("右移(D)"), QStringLiteral("right.png"), this);

    // The rectangles are laid out for 172-pixel segments; the buttons' fixed picture sizes win.
    const int discOffset = (padSize - discSize) / 2;
    // The disc starts at (260 - 90) / 2 = 85 and a segment at (260 - 172) / 2 = 44, which centres
    // both; the lower and right segments start at 260 - 90 = 170.
    const int segmentOffset = (padSize - segmentLength) / 2;
    centerBtn->setGeometry(discOffset, discOffset, discSize, discSize);
    upBtn->setGeometry(segmentOffset, 0, segmentLength, segmentDepth);
    downBtn->setGeometry(segmentOffset, padSize - segmentDepth, segmentLength, segmentDepth);
    leftBtn->setGeometry(0, segmentOffset, segmentDepth, segmentLength);
    rightBtn->setGeometry(padSize - segmentDepth, segmentOffset, segmentDepth, segmentLength);
    centerBtn->setObjectName(QStringLiteral("0"));

    // The stop disc acts on click only; holding it means nothing.
    connect(centerBtn, &QPushButton::clicked, this, [this]() { controlClick(0); });
    wireArrowButton(upBtn, 1);
    wireArrowButton(downBtn, 2);
    wireArrowButton(leftBtn, 3);
    wireArrowButton(rightBtn, 4);
}

void ControlOrientionView::wireArrowButton(ControlButton* button, int index) {
    // The index is captured by value because the lambdas outlive this call. For a press and
    // release on the button Qt emits pressed, released and then clicked, so controlReleasedSignal
    // comes before controlClickSignal; a release away from the button gives no click.
    connect(button, &QPushButton::clicked, this, [this, index]() { controlClick(index); });
    connect(button, &QPushButton::pressed, this, [this, index]() { controlPressed(index); });
    connect(button, &QPushButton::released, this, [this, index]() { controlReleased(index); });
}

// Until the first call the buttons carry the Chinese texts from the constructor. The letters in
// brackets are the same in both languages and match the keys setBtnStatusByKey takes.
void ControlOrientionView::setLanguage(const QString& lan) {
    const bool chinese = lan == QLatin1String("cn");
    centerBtn->setText(chinese ? QStringLiteral("急停") : QStringLiteral("Stop"));
    upBtn->setText(chinese ? QStringLiteral("前进(W)") : QStringLiteral("Forward(W)"));
    downBtn->setText(chinese ? QStringLiteral("后退(S)") : QStringLiteral("Backward(S)"));
    leftBtn->setText(chinese ? QStringLiteral("左移(A)") : QStringLiteral("Left(A)"));
    rightBtn->setText(chinese ? QStringLiteral("右移(D)") : QStringLiteral("Right(D)"));
}

void ControlOrientionView::setBtnStatusByKey(const QString& key, bool pressed) {
    ControlButton* button = nullptr;
    if (key == QLatin1String("W")) {
        button = upBtn;
    } else if (key == QLatin1String("S")) {
        button = downBtn;
    } else if (key == QLatin1String("A")) {
        button = leftBtn;
    } else if (key == QLatin1String("D")) {
        button = rightBtn;
    }
    // The stop disc has no key here, so its look cannot be changed by this method.
    if (!button) return;
    if (pressed) {
        button->setPressedStyle();
    } else {
        button->setNormalStyle();
    }
}

// setBtnStatusByKey leaves the other buttons alone, so several can show the held look at once;
// this ends it for all five.
void ControlOrientionView::resetBtnStyle() {
    for (ControlButton* button : {centerBtn, upBtn, downBtn, leftBtn, rightBtn}) button->setNormalStyle();
}

// The index is passed on unchecked, and a direct call emits the same signal as the mouse gesture.
void ControlOrientionView::controlClick(int index) { emit controlClickSignal(index); }

void ControlOrientionView::controlPressed(int index) { emit controlPressedSignal(index); }

void ControlOrientionView::controlReleased(int index) { emit controlReleasedSignal(index); }
