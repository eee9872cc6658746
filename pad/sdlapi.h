#pragma once
// SDL2's game-controller and audio calls, from the library loaded when the poller first needs it: the
// program's start then neither loads SDL nor the fifty libraries SDL itself links.
#define SDL_MAIN_HANDLED
#include <SDL.h>

struct SdlApi {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_SetMainReady) SetMainReady;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_JoystickEventState) JoystickEventState;
    decltype(&SDL_NumJoysticks) NumJoysticks;
    decltype(&SDL_IsGameController) IsGameController;
    decltype(&SDL_GameControllerEventState) GameControllerEventState;
    decltype(&SDL_GameControllerOpen) GameControllerOpen;
    decltype(&SDL_GameControllerClose) GameControllerClose;
    decltype(&SDL_GameControllerName) GameControllerName;
    decltype(&SDL_GameControllerPath) GameControllerPath;
    decltype(&SDL_GameControllerUpdate) GameControllerUpdate;
    decltype(&SDL_GameControllerGetAttached) GameControllerGetAttached;
    decltype(&SDL_GameControllerGetAxis) GameControllerGetAxis;
    decltype(&SDL_GameControllerGetButton) GameControllerGetButton;
    // The song's playback.
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
};

namespace sdlapi {

// The calls, loaded on the first call (from one thread); null when the library or one of the
// calls is missing, with the reason in `error`.
const SdlApi* load(const char** error = nullptr);

}  // namespace sdlapi
