#pragma once
// The libsndfile functions that read and write sound files, resolved from the
// library when the first file is opened (libsndfile is not linked: it pulls in
// the codecs' libraries, FLAC, Vorbis, Opus, MPEG, that a start which plays no
// file would load for nothing). The header gives the types only.
#include <sndfile.h>

#include <string>

namespace platform {

struct SndfileLibrary {
    decltype(&sf_open) openFile = nullptr;
    decltype(&sf_close) closeFile = nullptr;
    decltype(&sf_strerror) errorText = nullptr;
    decltype(&sf_readf_short) readfShort = nullptr;
    decltype(&sf_writef_short) writefShort = nullptr;

    // The functions, loaded on the first call (from any thread) and kept for the
    // process; nullptr when libsndfile or one of them is missing, `error` saying which.
    static const SndfileLibrary* load(std::string& error);
};

} // namespace platform
