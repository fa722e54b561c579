/*
 * Keeps replies as JSON text files so that a request that fails later can still be answered.
 * Storing, reading and removing all find the file through pathForKey, which also makes the folder
 * by way of defaultCachePath. No state is held in memory. A failed write is only logged, and a
 * failed read comes back as nothing.
 */
#include "clients/news/FADiskCache.h"

#include "core/TolerantJSONRequestOperation.h"

#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <system_error>

namespace hs {

std::string FADiskCache::defaultCachePath()
{
    // Worked out at each use: tests give every case a home of its own.
    const std::string folder = platform::AppPaths::caches() + "/" + kFolderName;
    if (!platform::FileSystem::exists(folder))
        platform::FileSystem::makeDirectories(folder);
    return folder;
}

std::string FADiskCache::pathForKey(const std::string& key)
{
    if (key.empty())
        return {};
    // Hashing lets a key hold characters a file name could not, such as the slashes of an address.
    return defaultCachePath() + "/" + platform::Hex::encode(platform::Digest::md5(key));
}

void FADiskCache::storeObject(const platform::Json& object, const std::string& key)
{
    if (key.empty() || object.is_null() || ((object.is_object() || object.is_array()) && object.empty()))
        return;
    // Checked before dump, which recurses once per level; an entry stored earlier stays in place.
    if (!platform::jsonNestingWithin(object))
        return;
    // Bytes that are not valid UTF-8 are written as the replacement character; the default handler
    // would throw instead.
    const std::string text = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > TolerantJSONRequestOperation::kMaxReplySize) {
        removeForKey(key); // an older copy would no longer be the last good reply
        return;
    }
    if (!platform::FileSystem::writeAtomically(pathForKey(key), text))
        platform::Log::line("FADiskCache: could not store " + key);
}

std::optional<platform::Json> FADiskCache::objectForKey(const std::string& key)
{
    if (key.empty())
        return std::nullopt;
    const std::string path = pathForKey(key);
    // A file grown past any reply is not read past it.
    auto bytes = platform::FileSystem::readWithin(path, TolerantJSONRequestOperation::kMaxReplySize);
    if (!bytes)
        return std::nullopt;
    auto object = platform::parseJsonText(*bytes);
    // A file holding just the text null parses well but counts as no entry.
    if (!object || object->is_null())
        return std::nullopt;
    return object;
}

void FADiskCache::removeForKey(const std::string& key)
{
    if (!key.empty())
        platform::FileSystem::remove(pathForKey(key));
}

} // namespace hs
