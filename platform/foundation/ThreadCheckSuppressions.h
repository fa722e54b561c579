#pragma once
// What ThreadSanitizer leaves alone in every program of the project built with
// it (the test programs and the page renderer they start): libraries not built
// with it that guard what they share with locks it does not see. The font
// libraries (fontconfig under pango, whose own thread loads the fonts while the
// first text is measured) through GLib's futexes; the C library's time-zone
// set-up (tzset, which ICU calls when it reads the host's zone on any thread)
// through its internal lock; and ICU's own reading of the host's zone name
// (uprv_tzname), done once under ICU's lock for the default zone.
namespace platform {

inline const char* threadCheckSuppressions()
{
    return "race:libfontconfig.so\n"
           "race:libpango\n"
           "race:tzset_internal\n"
           "race:uprv_tzname\n";
}

} // namespace platform
