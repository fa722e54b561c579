#pragma once
// A check that user-interface changes and client callbacks run on the main
// thread. Test programs switch it on (tests/TestMain.cpp); a call from another
// thread then stops the program with a message naming the place, instead of
// racing silently. Off, it costs one relaxed load.
namespace platform {

class MainThread {
public:
    static void setChecksEnabled(bool enabled);
    static bool checksEnabled();
    // Aborts (checks on) when the calling thread is not the main loop's.
    static void check(const char* where)
    {
        if (checksEnabled())
            verify(where);
    }

private:
    static void verify(const char* where);
};

} // namespace platform
