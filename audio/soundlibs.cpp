/*
 * Opens libsndfile and aubio at run time and fills one table of function pointers for each. An
 * accessor keeps its loader's result in a function-local static, so each library is tried once and
 * a failure lasts as long as a success. The loader leaves its reason in a file-level pointer,
 * which the accessor hands out beside the table.
 */
#include "audio/soundlibs.h"

#include <dlfcn.h>

namespace {

template <typename F>
bool bind(void* library, const char* name, F& call) {
    // F is deduced from the table's field, so the pointer takes the signature in the library's
    // header; nothing checks that the name matches the field.
    call = reinterpret_cast<F>(dlsym(library, name));
    return call != nullptr;
}

const char* sndfileFailure = nullptr;
const char* aubioFailure = nullptr;

const SndfileApi* loadSndfile() {
    // Kept open for the life of the program, as the decoders it loads in turn are.
    void* library = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        sndfileFailure = dlerror();
        return nullptr;
    }
    static SndfileApi api;
    // The chain stops at the first missing name and leaves the later fields null, so the table is
    // handed out only when all are bound.
    const bool all = bind(library, "sf_open", api.open) && bind(library, "sf_close", api.close) &&
                     bind(library, "sf_strerror", api.strerror) && bind(library, "sf_error", api.error) &&
                     bind(library, "sf_command", api.command) &&
                     bind(library, "sf_readf_float", api.readf_float) && bind(library, "sf_seek", api.seek);
    if (!all) {
        sndfileFailure = "libsndfile lacks a call";
        return nullptr;
    }
    return &api;
}

const AubioApi* loadAubio() {
    void* library = dlopen("libaubio.so.5", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        aubioFailure = dlerror();
        return nullptr;
    }
    static AubioApi api;
    const bool all =
        bind(library, "new_aubio_tempo", api.new_tempo) && bind(library, "del_aubio_tempo", api.del_tempo) &&
        bind(library, "aubio_tempo_do", api.tempo_do) &&
        bind(library, "aubio_tempo_get_last_s", api.tempo_get_last_s) &&
        bind(library, "new_fvec", api.new_vec) && bind(library, "del_fvec", api.del_vec) &&
        bind(library, "new_aubio_fft", api.new_fft) && bind(library, "del_aubio_fft", api.del_fft) &&
        bind(library, "aubio_fft_do_complex", api.fft_do_complex) &&
        bind(library, "aubio_fft_get_norm", api.fft_get_norm) && bind(library, "new_cvec", api.make_cvec) &&
        bind(library, "del_cvec", api.free_cvec);
    if (!all) {
        aubioFailure = "aubio lacks a call";
        return nullptr;
    }
    return &api;
}

}  // namespace

namespace soundlibs {

const SndfileApi* sndfile(const char** error) {
    static const SndfileApi* api = loadSndfile();
    // Read after the static's initialisation, which sets the reason; a successful load gives null
    // here.
    if (error) *error = sndfileFailure;
    return api;
}

const AubioApi* aubio(const char** error) {
    static const AubioApi* api = loadAubio();
    if (error) *error = aubioFailure;
    return api;
}

}  // namespace soundlibs
