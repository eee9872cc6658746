#pragma once
// A game controller without hardware: SDL's virtual joystick, attached as a game controller with
// all six axes and fifteen buttons, which SDL maps by itself in its own order. For the tests and
// benchmarks that drive the program with a controller; everything on the calling thread.
#include "pad/gamepadstate.h"

struct _SDL_Joystick;

class VirtualPad {
public:
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool plug(const char* name = "Vantorik test pad");
    void unplug();
    bool isPlugged() const { return joystick_ != nullptr; }

    // In the controller's ranges (sticks -32768..32767, triggers 0..32767); they take effect at
    // the next read of the controllers (the poller's).
    void setAxis(GamepadState::Axis axis, int value);
    void setButton(GamepadState::Button button, bool down);
    // Both sticks centred, triggers and buttons let go.
    void rest();
    // What the controller's reading becomes once read: the values set since plug().
    GamepadState expected() const { return expected_; }

private:
    bool sdlUp_ = false;
    _SDL_Joystick* joystick_ = nullptr;
    int instance_ = -1;
    GamepadState expected_;
};
