#pragma once
// What ThreadSanitizer leaves alone in every program of the project built with
// it (the test programs and the page renderer they start): libraries not built
// with it that guard what they share with locks it does not see. The font
// libraries (fontconfig under pango, whose own thread loads the fonts while the
// first text is measured) through GLib's futexes; the C library's time-zone
// set-up (tzset, which ICU calls when it reads the host's zone on any thread)
// through its internal lock; and ICU's own reading of the host's zone name
// (uprv_tzname), done once under ICU's lock for the default zone.
// GLib's slice allocator is not left alone: it is made to allocate as the
// tool sees (startWithAllocationsTheThreadCheckSees).
#include <cstdlib>
#include <string_view>

#include <unistd.h>

namespace platform {

// Not instrumented: the tool asks for it as it starts, before it can record a call.
[[gnu::no_sanitize_thread]] inline const char* threadCheckSuppressions()
{
    return "race:libfontconfig.so\n"
           "race:libpango\n"
           "race:tzset_internal\n"
           "race:uprv_tzname\n";
}

// GLib's slice allocator (GObjects, lists, errors: pango's on the main thread,
// poppler's on the PDF preview's workers) keeps freed chunks in magazines that
// pass from thread to thread under a lock of GLib's own, a bare futex the tool
// cannot see: a chunk one thread gave back and another took reads as a race in
// GLib's memset of it, on memory nothing of ours holds. With G_SLICE set to
// "always-malloc" every chunk comes from malloc and goes back to free, which
// the tool follows; so nothing there is left alone. GLib reads the setting once,
// as it is loaded, before main: a program under the tool that was started
// without it starts itself again with it (first thing in main; the page
// renderer inherits it). Elsewhere this does nothing.
inline void startWithAllocationsTheThreadCheckSees(char** argv)
{
#if defined(__SANITIZE_THREAD__)
    const char* slice = std::getenv("G_SLICE");
    if (slice != nullptr && std::string_view(slice) == "always-malloc")
        return;
    ::setenv("G_SLICE", "always-malloc", 1);
    ::execv("/proc/self/exe", argv);
    // Not started again: GLib's hand-overs are reported, and fail the program.
#else
    (void)argv;
#endif
}

} // namespace platform
