#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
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
    Json stored = PropertyList::readFile(path);
    values_ = stored.is_object() ? std::move(stored) : Json::object();
    loadedFrom_ = path;
}

bool UserDefaults::write() const
{
    return PropertyList::writeFile(loadedFrom_, values_, 0600);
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

void UserDefaults::setObject(const std::string& key, const Json& value)
{
    if (value.is_null()) {
        removeObjectForKey(key);
        return;
    }
    std::lock_guard lock(mutex_);
    ensureLoaded();
    values_[key] = value;
    write(); // written through, so a crash or a relaunch loses nothing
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
