#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/JsonNesting.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

namespace {
constexpr char kDomain[] = "cn.homeschool.client";
}

UserDefaults::UserDefaults() = default;

UserDefaults& UserDefaults::standard()
{
    static auto* defaults = new UserDefaults;
    return *defaults;
}

std::string UserDefaults::filePath() const
{
    return AppPaths::preferences() + "/" + kDomain + ".plist";
}

void UserDefaults::ensureLoaded() const
{
    std::string path = filePath();
    if (path == loadedFrom_)
        return;
    loadedFrom_ = path;
    blocked_ = false;
    values_ = Json::object();
    if (!FileSystem::exists(path))
        return;
    Json stored = PropertyList::readFile(path);
    // A store whose keys could not be written back is kept aside as well: every
    // later write would be refused.
    if (stored.is_object() && PropertyList::canStore(stored)) {
        values_ = std::move(stored);
        return;
    }
    // A store that exists but cannot be read is kept, never overwritten: it moves
    // aside and the store starts afresh.
    std::string kept = FileSystem::keepAside(path);
    if (kept.empty()) {
        blocked_ = true;
        Log::line("user defaults: " + path + " cannot be read or moved aside; changes stay in memory");
    } else {
        Log::line("user defaults: " + path + " cannot be read; kept as " + kept + ", starting afresh");
    }
}

bool UserDefaults::write() const
{
    return !blocked_ && PropertyList::writeFile(loadedFrom_, values_, 0600);
}

Json UserDefaults::objectForKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    const Json* value = jsonFind(values_, key);
    return value ? *value : Json(nullptr);
}

bool UserDefaults::hasKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return jsonFind(values_, key) != nullptr;
}

std::string UserDefaults::stringForKey(const std::string& key) const
{
    Json value = objectForKey(key);
    if (value.is_string() || value.is_number())
        return jsonText(value);
    return {};
}

long long UserDefaults::integerForKey(const std::string& key) const
{
    return jsonInt(objectForKey(key));
}

double UserDefaults::doubleForKey(const std::string& key) const
{
    return jsonDouble(objectForKey(key));
}

bool UserDefaults::boolForKey(const std::string& key) const
{
    return jsonBool(objectForKey(key));
}

bool UserDefaults::setObject(const std::string& key, const Json& value)
{
    if (value.is_null()) {
        removeObjectForKey(key);
        return true;
    }
    // The dictionary of the store is one level: its values may nest one less.
    if (!jsonNestingWithin(value, kMaxJsonNesting - 1)) {
        Log::line("user defaults: the value for " + key + " is nested too deeply to be stored");
        return false;
    }
    // Refused, not written with U+FFFD in place of the character: the key would
    // come back as another one, or as one it shares with another value.
    if (!PropertyList::canHoldKey(key) || !PropertyList::canStore(value)) {
        Log::line("user defaults: a key holding a character a property list cannot hold is not stored");
        return false;
    }
    std::lock_guard lock(mutex_);
    ensureLoaded();
    values_[key] = value;
    write(); // written through, so a crash or a relaunch loses nothing
    return true;
}

void UserDefaults::removeObjectForKey(const std::string& key)
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    if (values_.erase(key) > 0)
        write();
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return write();
}

void UserDefaults::reload()
{
    std::lock_guard lock(mutex_);
    loadedFrom_.clear();
    ensureLoaded();
}

void UserDefaults::resetAll()
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    values_ = Json::object();
    FileSystem::remove(loadedFrom_);
}

Json UserDefaults::snapshot() const
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return values_;
}

} // namespace platform
