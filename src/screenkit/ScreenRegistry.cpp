/*
 * Keeps one process-wide map from class names to maker functions and turns a name plus its
 * arguments into a new screen, so that callers get a placeholder rather than null for an unknown
 * name.
 */
#include "screenkit/ScreenRegistry.h"

#include "screenkit/PlaceholderScreen.h"

#include "platform/foundation/Log.h"

namespace hs {

ScreenRegistry& ScreenRegistry::shared()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static ScreenRegistry& registry = *new ScreenRegistry;
    return registry;
}

void ScreenRegistry::add(const std::string& className, Maker maker)
{
    makers_[className] = std::move(maker);
}

platform::ViewController::Ptr ScreenRegistry::make(const std::string& className, const ScreenParams& params) const
{
    auto found = makers_.find(className);
    // An empty maker, or one that returns null, ends at the placeholder too. has() checks only for
    // the empty maker, so it can be true where make() still gives a placeholder.
    if (found != makers_.end() && found->second)
        if (auto screen = found->second(params))
            return screen;
    platform::Log::line("No screen is registered as " + className + ": showing its placeholder");
    return std::make_shared<PlaceholderScreen>(className);
}

bool ScreenRegistry::has(const std::string& className) const
{
    auto found = makers_.find(className);
    return found != makers_.end() && found->second;
}

void ScreenRegistry::clear()
{
    makers_.clear();
}

} // namespace hs
