/*
 * Looks up five libsndfile functions by name and fills one table of pointers with them, through
 * the shared loader that also reports failures.
 */
#include "platform/audio/SndfileLibrary.h"

#include "platform/foundation/SharedLibrary.h"

namespace platform {

const SndfileLibrary* SndfileLibrary::load(std::string& error)
{
    return SharedLibrary::loadOnce<SndfileLibrary>(
        "libsndfile.so.1",
        [](SharedLibrary& library, SndfileLibrary& f) {
            // Binding stops at the first name that fails, and the load then fails as a whole.
            return library.bind(f.openFile, "sf_open") && library.bind(f.closeFile, "sf_close")
                && library.bind(f.errorText, "sf_strerror") && library.bind(f.readfShort, "sf_readf_short")
                && library.bind(f.writefShort, "sf_writef_short");
        },
        error);
}

} // namespace platform
