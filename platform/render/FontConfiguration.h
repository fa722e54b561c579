#pragma once
// The fonts the text engine draws with, as fontconfig's configuration: the
// program's own, not the host's. A phone draws with the fonts it ships in a
// fixed order, whatever a desktop's aliases or a user's settings say; and
// fontconfig's own start (the system's thirty-odd files of aliases and settings,
// then the sixty-odd optional files it ships, parsed only to describe them) cost
// nearly a third of the program's start.
#include <fontconfig/fontconfig.h>

namespace platform {

class FontConfiguration {
public:
    // The configuration, made fontconfig's current one, fonts read from the
    // system's caches; built once. Null when fontconfig refuses it (then
    // fontconfig starts its own way at its first use).
    static FcConfig* current();

    // The configuration's text.
    static const char* text();
};

} // namespace platform
