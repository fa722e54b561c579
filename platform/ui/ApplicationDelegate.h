#pragma once
// The program's delegate of the application: launch and the other life events.
#include "platform/foundation/JsonFwd.h"

#include <memory>

namespace platform {

class Application;
class Window;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application&, const Json& options) { return true; }
    virtual void willResignActive(Application&) { }
    virtual void didEnterBackground(Application&) { }
    virtual void willEnterForeground(Application&) { }
    virtual void didBecomeActive(Application&) { }
    virtual void willTerminate(Application&) { }
    // The one window the program keeps.
    virtual std::shared_ptr<Window> window() const { return nullptr; }
};

} // namespace platform
