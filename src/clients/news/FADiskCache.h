#pragma once
// The news pages' disk cache: the last good reply per key, one file per key in
// the caches folder's "FADiskCache", named by the MD5 of the key (32 lower-case
// hexadecimal digits). A store replaces the file; nothing expires. A file that
// cannot be read back, or longer than a reply may be
// (TolerantJSONRequestOperation::kMaxReplySize), counts as absent.
#include "platform/foundation/Json.h"

#include <optional>
#include <string>

namespace hs {

class FADiskCache {
public:
    static constexpr const char* kFolderName = "FADiskCache";

    // The folder (made, with its parents, when missing).
    static std::string defaultCachePath();
    // The file of a key ("" for an empty key).
    static std::string pathForKey(const std::string& key);
    // Nothing is stored for an empty key, or for a null or empty object or list.
    static void storeObject(const platform::Json& object, const std::string& key);
    static std::optional<platform::Json> objectForKey(const std::string& key);
    static void removeForKey(const std::string& key);
};

} // namespace hs
