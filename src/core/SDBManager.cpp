#include "core/SDBManager.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"

#include <filesystem>

namespace hs {

using platform::Log;

SDBManager& SDBManager::defaultDBManager()
{
    // Never destroyed: work on the database queue may still run while the
    // process ends, and must not find the manager gone.
    static SDBManager* const instance = new SDBManager;
    std::lock_guard lock(instance->mutex_);
    if (!instance->initialised_)
        instance->init();
    return *instance;
}

void SDBManager::init()
{
    initialised_ = true;
    int result = initializeDBWithName(kDataBaseName);
    Log::line(result == -1 ? "数据库初始化失败" : "数据库初始化成功");
}

int SDBManager::initializeDBWithName(const std::string& name)
{
    if (name.empty())
        return -1;
    std::lock_guard lock(mutex_);
    std::string path = platform::AppPaths::documents() + "/" + name;
    if (path != path_ && dataBase_) {
        dataBase_->close();
        dataBase_.reset();
    }
    path_ = path;
    std::error_code error;
    int existed = std::filesystem::exists(path_, error) ? 1 : 0;
    connect();
    return existed;
}

void SDBManager::connect()
{
    std::lock_guard lock(mutex_);
    if (!dataBase_)
        dataBase_ = std::make_shared<SqliteDatabase>(path_);
    if (!dataBase_->open()) {
        Log::line("不能打开数据库");
        return;
    }
    if (dataBase_->isDamaged())
        setDamagedFileAside();
}

void SDBManager::setDamagedFileAside()
{
    // Left in use, a damaged file refuses every write: each message that
    // arrives would be shown and lost. It is kept for inspection, never
    // overwritten, and a fresh file takes its place (as the defaults and
    // credential stores do).
    dataBase_->close();
    const std::string kept = platform::FileSystem::keepAside(path_);
    if (kept.empty()) {
        Log::line("database: " + path_ + " is damaged and cannot be moved aside; it stays closed");
        return;
    }
    // A journal of the damaged file would be played into the fresh one.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (platform::FileSystem::exists(path_ + suffix))
            platform::FileSystem::keepAside(path_ + suffix);
    Log::line("database: " + path_ + " is damaged; kept as " + kept + ", starting afresh");
    if (!dataBase_->open())
        Log::line("不能打开数据库");
}

std::shared_ptr<SqliteDatabase> SDBManager::dataBase() const
{
    std::lock_guard lock(mutex_);
    if (!dataBase_) // only after close(); stores use defaultDBManager(), which reopens
        return std::make_shared<SqliteDatabase>();
    return dataBase_;
}

void SDBManager::close()
{
    std::lock_guard lock(mutex_);
    if (dataBase_) {
        dataBase_->close();
        dataBase_.reset();
    }
    path_.clear();
    initialised_ = false;
}

} // namespace hs
