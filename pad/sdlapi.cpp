/*
 * Resolves SDL's functions at run time with dlopen() and dlsym() and gathers their addresses in
 * one table. The first load() has loadOnce() open the library and fill the table; later calls get
 * the same pointer back, or the same null with the same reason. It is all or nothing: one missing
 * function withholds the whole table, so a caller with a table need not test its members.
 */
#include "pad/sdlapi.h"

#include <dlfcn.h>

namespace {

// F is deduced from the table member, so the cast takes its type from SDL's own declaration.
// Nothing ties `name` to `call`, though: a name paired with the wrong member still compiles.
template <typename F>
bool bind(void* library, const char* name, F& call) {
    call = reinterpret_cast<F>(dlsym(library, name));
    return call != nullptr;
}

// Set only on loadOnce()'s two failing paths, so it stays null after a successful load.
const char* failure = nullptr;

const SdlApi* loadOnce() {
    // The run-time name of the library the build compiled against (its major version 2).
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        failure = dlerror();
        return nullptr;
    }
    // Static, because the returned address must outlive this function. The chain below stops at
    // the first missing name and leaves the later members null.
    static SdlApi api;
    const bool all = bind(library, "SDL_SetHint", api.SetHint) &&
                     bind(library, "SDL_SetMainReady", api.SetMainReady) &&
                     bind(library, "SDL_InitSubSystem", api.InitSubSystem) &&
                     bind(library, "SDL_QuitSubSystem", api.QuitSubSystem) &&
                     bind(library, "SDL_GetError", api.GetError) &&
                     bind(library, "SDL_JoystickEventState", api.JoystickEventState) &&
                     bind(library, "SDL_NumJoysticks", api.NumJoysticks) &&
                     bind(library, "SDL_IsGameController", api.IsGameController) &&
                     bind(library, "SDL_GameControllerEventState", api.GameControllerEventState) &&
                     bind(library, "SDL_GameControllerOpen", api.GameControllerOpen) &&
                     bind(library, "SDL_GameControllerClose", api.GameControllerClose) &&
                     bind(library, "SDL_GameControllerName", api.GameControllerName) &&
                     bind(library, "SDL_GameControllerPath", api.GameControllerPath) &&
                     bind(library, "SDL_GameControllerUpdate", api.GameControllerUpdate) &&
                     bind(library, "SDL_GameControllerGetAttached", api.GameControllerGetAttached) &&
                     bind(library, "SDL_GameControllerGetAxis", api.GameControllerGetAxis) &&
                     bind(library, "SDL_GameControllerGetButton", api.GameControllerGetButton) &&
                     bind(library, "SDL_OpenAudioDevice", api.OpenAudioDevice) &&
                     bind(library, "SDL_CloseAudioDevice", api.CloseAudioDevice) &&
                     bind(library, "SDL_PauseAudioDevice", api.PauseAudioDevice) &&
                     bind(library, "SDL_GetCurrentAudioDriver", api.GetCurrentAudioDriver);
    if (!all) {
        failure = "the SDL library lacks a game-controller or audio call";
        return nullptr;
    }
    return &api;
}

}  // namespace

namespace sdlapi {

// A failed load is remembered as well: the static is initialised once, so there is no second
// attempt in the same run.
const SdlApi* load(const char** error) {
    // Kept open for the life of the program: SDL's threads and atexit handlers live in it.
    static const SdlApi* api = loadOnce();
    // Written on success too, where it sets the caller's pointer to null.
    if (error) *error = failure;
    return api;
}

}  // namespace sdlapi
