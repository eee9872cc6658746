#include "pad/gamepadpoller.h"

#include <fcntl.h>
#include <unistd.h>

#include <QLoggingCategory>

#include "pad/sdlapi.h"

Q_LOGGING_CATEGORY(lcPad, "vantorik.pad")

static_assert(int(GamepadState::AxisCount) == int(SDL_CONTROLLER_AXIS_MAX), "axes in SDL's order");
static_assert(int(GamepadState::ButtonCount) == int(SDL_CONTROLLER_BUTTON_MISC1), "buttons in SDL's order");
static_assert(int(GamepadState::East) == int(SDL_CONTROLLER_BUTTON_B) &&
                  int(GamepadState::LeftShoulder) == int(SDL_CONTROLLER_BUTTON_LEFTSHOULDER) &&
                  int(GamepadState::DpadRight) == int(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
              "buttons in SDL's order");

namespace {

// Loaded by the first poller, before any other call; read-only afterwards.
const SdlApi* sdl = nullptr;

SDL_GameController* pad(void* p) { return static_cast<SDL_GameController*>(p); }

constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK;

GamepadState readState(SDL_GameController* c) {
    GamepadState now;
    for (int a = 0; a < GamepadState::AxisCount; ++a)
        now.axes[a] = sdl->GameControllerGetAxis(c, SDL_GameControllerAxis(a));
    for (int b = 0; b < GamepadState::ButtonCount; ++b)
        now.setPressed(GamepadState::Button(b), sdl->GameControllerGetButton(c, SDL_GameControllerButton(b)));
    return now;
}

}  // namespace

GamepadPoller::GamepadPoller(QObject* parent) : QObject(parent) {
    qRegisterMetaType<GamepadState>();
    const char* missing = nullptr;
    sdl = sdlapi::load(&missing);
    if (!sdl) {
        qCWarning(lcPad) << "game controllers unavailable:" << missing;
        return;
    }
    // A library inside a Qt program: Qt owns SIGINT and SIGTERM, there is no SDL window, and the
    // poller updates the controllers itself, so SDL's event queue stays out of the way.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    sdl->SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    sdl->SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The kernel's event devices serve every common pad (with SDL's mapping database); SDL's own
    // USB and Bluetooth drivers would add rumble, lights and gyros that nothing here uses, and
    // double the cost of every read.
    sdl->SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
    sdl->SetMainReady();
    available_ = sdl->InitSubSystem(kSubsystems) == 0;
    if (!available_) {
        qCWarning(lcPad) << "game controllers unavailable:" << sdl->GetError();
        return;
    }
    // State is read, not queued: without this the queue would fill with events nobody takes.
    sdl->JoystickEventState(SDL_IGNORE);
    sdl->GameControllerEventState(SDL_IGNORE);
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &GamepadPoller::poll);
    watch_ = new RestWatch(this);
    connect(watch_, &RestWatch::reported, this, &GamepadPoller::wakeFromRest, Qt::QueuedConnection);
}

GamepadPoller::~GamepadPoller() {
    timer_.stop();
    if (!available_) return;
    // The watch's thread may be inside SDL: it ends before SDL does.
    delete watch_;
    watch_ = nullptr;
    close();
    sdl->QuitSubSystem(kSubsystems);
}

void GamepadPoller::start() {
    if (!available_) return;
    running_ = true;
    poll();
    if (isConnected()) {
        if (!isResting()) timer_.start(kReadIntervalMs);
    } else if (!ownerPaced_) {
        timer_.start(kSearchIntervalMs);
    }
}

void GamepadPoller::setOwnerPacedSearch(bool on) {
    ownerPaced_ = on;
    if (!running_ || isConnected()) return;
    if (on)
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start(kSearchIntervalMs);
}

void GamepadPoller::searchPoll() {
    if (running_ && !isConnected() && !timer_.isActive()) poll();
}

void GamepadPoller::stop() {
    running_ = false;
    timer_.stop();
    if (watch_) watch_->disarm();
}

bool GamepadPoller::isResting() const { return watch_ && watch_->isArmed(); }

int GamepadPoller::watchChecks() const { return watch_ ? watch_->checks() : 0; }

double GamepadPoller::watchCpuSeconds() const { return watch_ ? watch_->cpuSeconds() : 0; }

void GamepadPoller::setInterval(int ms) {
    // Only a running timer is re-timed: setInterval() would restart it after each read otherwise.
    if (timer_.isActive() && timer_.interval() != ms) timer_.setInterval(ms);
}

void GamepadPoller::startReading() {
    // A poller stopped by its owner stays stopped.
    if (!running_) return;
    if (timer_.isActive())
        setInterval(kReadIntervalMs);
    else
        timer_.start(kReadIntervalMs);
}

void GamepadPoller::slowDown(int ms) {
    if (ownerPaced_ || !running_)
        timer_.stop();
    else if (timer_.isActive())
        setInterval(ms);
    else
        timer_.start(ms);
}

void GamepadPoller::rest() {
    if (!running_) return;
    SDL_GameController* c = pad(controller_);
    // The controller's own input device, where it has one: the kernel queues every event of it on
    // each open descriptor, so a descriptor of ours wakes the watch at the first one.
    int fd = -1;
    if (const char* path = sdl->GameControllerPath(c)) fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        // A move between the read that found the rest and the opening queued nothing on the new
        // descriptor: read once more, and stay awake if it moved.
        sdl->GameControllerUpdate();
        if (!sdl->GameControllerGetAttached(c) || readState(c) != state_) {
            ::close(fd);
            startReading();
            return;
        }
    }
    timer_.stop();
    // Without a device (SDL's virtual joystick) the watch reads the controller itself, on its own
    // thread; this thread does not touch SDL until the watch is disarmed.
    const GamepadState atRest = state_;
    watch_->arm(fd, [c, atRest] {
        sdl->GameControllerUpdate();
        return !sdl->GameControllerGetAttached(c) || readState(c) != atRest;
    });
}

void GamepadPoller::wakeFromRest() {
    if (isResting()) poll();
}

void GamepadPoller::openFirst() {
    const int count = sdl->NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (!sdl->IsGameController(i)) continue;
        SDL_GameController* c = sdl->GameControllerOpen(i);
        if (!c) continue;
        controller_ = c;
        const char* n = sdl->GameControllerName(c);
        name_ = QString::fromUtf8(n ? n : "");
        qCDebug(lcPad) << "controller connected:" << name_;
        return;
    }
}

void GamepadPoller::close() {
    if (!controller_) return;
    sdl->GameControllerClose(pad(controller_));
    controller_ = nullptr;
}

void GamepadPoller::poll() {
    if (!available_) return;
    // SDL is this thread's again once the watch has let go of it.
    watch_->disarm();
    ++reads_;
    // Also detects controllers plugged in or pulled since the last call.
    sdl->GameControllerUpdate();

    if (controller_ && !sdl->GameControllerGetAttached(pad(controller_))) {
        qCDebug(lcPad) << "controller gone:" << name_;
        close();
        const QString was = name_;
        name_.clear();
        state_ = GamepadState();
        slowDown(kSearchIntervalMs);
        emit connectedChanged(false, was);
    }
    if (!controller_) {
        openFirst();
        if (!controller_) return;
        startReading();
        sinceChange_.start();
        emit connectedChanged(true, name_);
    }

    const GamepadState now = readState(pad(controller_));
    if (now == state_) {
        if (sinceChange_.elapsed() > kSettleMs) rest();
        return;
    }
    sinceChange_.start();
    startReading();
    const GamepadState before = state_;
    state_ = now;
    emit stateChanged(now, before);
}
