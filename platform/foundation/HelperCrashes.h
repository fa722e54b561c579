#pragma once
// Helper processes the program starts (the page renderer) that ended for none
// of their limits: crashes. A limit reached is a page's answer; a crash is a
// fault of the program's own, so each is logged as it is found and counted for
// the whole process: a test program fails the case during which one happened,
// and a headless walk during which one happened ends failing.
#include <string>

namespace platform {

class HelperCrashes {
public:
    // A helper crashed (any thread): logs `what` and counts it.
    static void report(const std::string& what);
    // Crashes so far.
    static int count();
    // Crashes so far, counted from 0 again (a test that makes a helper crash
    // takes what it expected).
    static int take();
};

} // namespace platform
