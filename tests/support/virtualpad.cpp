/*
 * Drives SDL's virtual joystick so that other SDL users in the process see a game controller.
 * plug() attaches the device, opens it, remembers its instance id and puts it at rest; unplug()
 * undoes that and the destructor calls it before giving SDL back. Setters write to the device and
 * note the same value in expected_, so a test can compare a reading with expected(). Without an
 * open joystick the setters and unplug() do nothing, and plug() refuses while one is open or when
 * SDL did not start.
 */
#include "virtualpad.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <QtGlobal>

namespace {
constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK;
}

VirtualPad::VirtualPad() {
    // The same hints as the program's poller: whichever starts SDL first decides them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    SDL_SetMainReady();
    sdlUp_ = SDL_InitSubSystem(kSubsystems) == 0;
    if (!sdlUp_) qWarning("virtual pad: SDL did not start: %s", SDL_GetError());
}

VirtualPad::~VirtualPad() {
    unplug();
    if (sdlUp_) SDL_QuitSubSystem(kSubsystems);
}

bool VirtualPad::plug(const char* name) {
    if (!sdlUp_ || joystick_) return false;
    SDL_VirtualJoystickDesc desc;
    // Zeroed first, so the optional callbacks and the fields not set below are null.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = GamepadState::ButtonCount;
    // One bit for each control present: six axes give 0x3f.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << GamepadState::ButtonCount) - 1;
    desc.name = name;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        qWarning("virtual pad: not attached: %s", SDL_GetError());
        return false;
    }
    joystick_ = SDL_JoystickOpen(index);
    if (!joystick_) {
        SDL_JoystickDetachVirtual(index);
        return false;
    }
    instance_ = SDL_JoystickInstanceID(joystick_);
    // Only after joystick_ is set, because the setters return early without it. A trigger rests at
    // raw -32768; a raw 0 would read as 16383, half pulled.
    rest();
    return true;
}

void VirtualPad::unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    // Device indexes shift as controllers come and go, so the index from plug() is not kept; the
    // instance id finds the device again.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance_) SDL_JoystickDetachVirtual(i);
    instance_ = -1;
    expected_ = GamepadState();
}

void VirtualPad::setAxis(GamepadState::Axis axis, int value) {
    if (!joystick_) return;
    expected_.axes[axis] = value;
    // SDL maps a virtual trigger's full raw range onto 0..32767 (raw -32768 is a trigger at rest),
    // truncating: the raw value is rounded up so that every trigger value reads back as set.
    const bool trigger = axis == GamepadState::LeftTrigger || axis == GamepadState::RightTrigger;
    // Value 1 gives 98301 / 32767 = 3, so raw -32765, which SDL reads as 3 * 32767 / 65535 = 1;
    // rounded down to 2 it would read as 0. Value 0 gives -32768 and 32767 gives 32767.
    const int raw = trigger ? int((qint64(qBound(0, value, 32767)) * 65535 + 32766) / 32767 - 32768) : value;
    SDL_JoystickSetVirtualAxis(joystick_, axis, Sint16(qBound(-32768, raw, 32767)));
}

void VirtualPad::setButton(GamepadState::Button button, bool down) {
    if (!joystick_) return;
    expected_.setPressed(button, down);
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
}

void VirtualPad::rest() {
    for (int a = 0; a < GamepadState::AxisCount; ++a) setAxis(GamepadState::Axis(a), 0);
    for (int b = 0; b < GamepadState::ButtonCount; ++b) setButton(GamepadState::Button(b), false);
}
