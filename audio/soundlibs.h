#pragma once
// libsndfile's and aubio's calls, from the libraries loaded when the first song is opened: aubio
// links the whole of a media framework (over a hundred libraries), which neither the program's
// start nor the tool's other commands should pay for.
#include <aubio/aubio.h>
#include <sndfile.h>

struct SndfileApi {
    decltype(&sf_open) open;
    decltype(&sf_close) close;
    decltype(&sf_strerror) strerror;
    decltype(&sf_error) error;
    decltype(&sf_command) command;
    decltype(&sf_readf_float) readf_float;
    decltype(&sf_seek) seek;
};

struct AubioApi {
    decltype(&new_aubio_tempo) new_tempo;
    decltype(&del_aubio_tempo) del_tempo;
    decltype(&aubio_tempo_do) tempo_do;
    decltype(&aubio_tempo_get_last_s) tempo_get_last_s;
    decltype(&new_fvec) new_vec;
    decltype(&del_fvec) del_vec;
    // Spectra without their phases, for the onset envelope the beats are checked against (the
    // phase vocoder's arc tangents would cost as much as the tracker itself).
    decltype(&new_aubio_fft) new_fft;
    decltype(&del_aubio_fft) del_fft;
    decltype(&aubio_fft_do_complex) fft_do_complex;
    decltype(&aubio_fft_get_norm) fft_get_norm;
    decltype(&::new_cvec) make_cvec;
    decltype(&::del_cvec) free_cvec;
};

namespace soundlibs {

// The calls, loaded on the first call (thread-safe); null when a library or one of its calls is
// missing, with the reason in `error`.
const SndfileApi* sndfile(const char** error = nullptr);
const AubioApi* aubio(const char** error = nullptr);

}  // namespace soundlibs
