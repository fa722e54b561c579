#pragma once
// Process-wide settings that tests change through hooks their owners offer (a
// pinned answer, a captured log, a stand-in program or device). Each owner
// names its hooks here once, with how to read and keep them, so that the test
// main names a hook that a case left changed and puts it back before the next
// case: a hook added later is judged without the test main knowing it.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class TestHooks {
public:
    struct Hook {
        std::string name; // as a test calls it: "Reachability::setOverride"
        // What it is set to now, in words; two settings that differ read differently.
        std::function<std::string()> describe;
        // Keeps what it is set to now: calling the result sets it so again.
        std::function<std::function<void()>()> keep;
    };

    // Registers `hook`. True, so that an owner registers with a constant of its
    // file: `const bool registered = TestHooks::add({...});`.
    static bool add(Hook hook);
    // Every hook registered, in the order of registration.
    static std::vector<Hook> all();
};

} // namespace platform
