#pragma once
// Screens of one subsystem open screens of another by class name at run time,
// so that no feature library depends on another: each feature library adds its
// screens at start-up (the shell calls every feature's registration) and an
// opener asks for a new screen of a class with the arguments it passes. A name
// without a screen yet makes a placeholder titled with the name, and says so in
// the log.
#include "screenkit/ScreenParams.h"

#include "platform/ui/ViewController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace hs {

class ScreenRegistry {
public:
    using Maker = std::function<platform::ViewController::Ptr(const ScreenParams&)>;

    static ScreenRegistry& shared();

    // Adds the maker of a class; a second one for the same name replaces it.
    void add(const std::string& className, Maker maker);
    // A screen made with plain construction, ignoring arguments.
    template<class Screen>
    void add(const std::string& className)
    {
        add(className, [](const ScreenParams&) { return std::make_shared<Screen>(); });
    }

    // A root screen of the main tab bar, told its tab position (TabRootArgs).
    template<class Screen>
    void addTabRoot(const std::string& className)
    {
        add(className, [](const ScreenParams& params) {
            auto screen = std::make_shared<Screen>();
            if (auto* args = params.get<TabRootArgs>())
                screen->setTabbarIndex(args->index);
            return screen;
        });
    }

    // A new screen of the class, or the placeholder of the name.
    platform::ViewController::Ptr make(const std::string& className, const ScreenParams& params = {}) const;
    bool has(const std::string& className) const;
    // Forgets every maker (tests register afresh).
    void clear();

private:
    std::map<std::string, Maker> makers_;
};

} // namespace hs
