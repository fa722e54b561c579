/*
 * Serves texts from a constant map built once, on the first call, so later lookups neither build
 * nor change it.
 */
#include "platform/ui/ChatKitStrings.h"

#include <map>

namespace platform {

std::string ChatKitStrings::localizedString(const std::string& key)
{
    static const std::map<std::string, std::string> table = {
        {"Photo", "照片"},
        {"Video", "视频"},
        {"Text", "文本"},
        {"Location", "位置"},
        {"Contact", "详细资料"},
    };
    auto found = table.find(key);
    return found == table.end() ? key : found->second;
}

} // namespace platform
