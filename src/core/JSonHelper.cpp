#include "core/JSonHelper.h"
#include "platform/foundation/JsonNesting.h"

#include <nlohmann/json.hpp>

namespace hs {

namespace {

// Indentation costs a line's depth in blanks, so deep values are written compactly
// and long texts cut: a log line never grows beyond a fixed size.
constexpr int kIndentedNesting = 16;
constexpr size_t kLoggedTextLimit = 64 * 1024;

} // namespace

std::string JSonHelper::jsonStringFromObject(const platform::Json& object)
{
    if (!object.is_object() && !object.is_array())
        return {};
    if (!platform::jsonNestingWithin(object))
        return {};
    try {
        std::string text = object.dump(platform::jsonNestingWithin(object, kIndentedNesting) ? 2 : -1);
        if (text.size() > kLoggedTextLimit) {
            // Cut at a character boundary.
            size_t cut = kLoggedTextLimit;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
                --cut;
            text.resize(cut);
            text += "...";
        }
        return text;
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

std::string JSonHelper::jsonStringFromObject(const platform::Json* object)
{
    return object ? jsonStringFromObject(*object) : std::string();
}

} // namespace hs
