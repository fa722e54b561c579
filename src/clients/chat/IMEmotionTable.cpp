/*
 * Loads a bundled property list into a map from emotion code to picture name, parsing the file
 * again at each call.
 */
#include "clients/chat/IMEmotionTable.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"

namespace hs {

std::map<std::string, std::string> IMEmotionTable::read()
{
    std::map<std::string, std::string> out;
    const std::string path = platform::AppPaths::bundleResource(kFileName);
    if (path.empty())
        return out;
    const platform::Json table = platform::PropertyList::readFile(path);
    if (!table.is_object())
        return out;
    // Entries whose value is not a string are skipped, so one odd entry does not cost the rest.
    for (const auto& [code, picture] : table.items())
        if (picture.is_string())
            out.emplace(code, picture.get<std::string>());
    return out;
}

} // namespace hs
