#pragma once
// One reading of a game controller: its six axes and fifteen buttons, in the order and ranges of
// SDL's game-controller layer (sticks -32768..32767 with y growing downward, triggers 0..32767),
// without depending on SDL's headers.
#include <QMetaType>
#include <array>

struct GamepadState {
    enum Axis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, AxisCount };
    // Named by position: South is A on the common pads, East is B.
    enum Button {
        South,
        East,
        West,
        North,
        Back,
        Guide,
        Start,
        LeftStick,
        RightStick,
        LeftShoulder,
        RightShoulder,
        DpadUp,
        DpadDown,
        DpadLeft,
        DpadRight,
        ButtonCount
    };

    std::array<int, AxisCount> axes{};
    unsigned buttons = 0;

    int axis(Axis a) const { return axes[a]; }
    bool pressed(Button b) const { return buttons & (1u << b); }
    void setPressed(Button b, bool down) { buttons = down ? buttons | (1u << b) : buttons & ~(1u << b); }
    // Pressed now and not in `before`.
    bool wentDown(const GamepadState& before, Button b) const { return pressed(b) && !before.pressed(b); }

    bool operator==(const GamepadState& o) const { return axes == o.axes && buttons == o.buttons; }
    bool operator!=(const GamepadState& o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(GamepadState)
