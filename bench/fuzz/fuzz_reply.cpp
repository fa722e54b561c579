// The reply reader on hostile bodies: it never crashes, refuses what nests too
// deeply, and whatever it accepts can be copied, described and logged in bounded
// size.
#include "FuzzCheck.h"
#include "core/JSonHelper.h"
#include "core/TolerantJSONRequestOperation.h"
#include "platform/foundation/JsonNesting.h"

#include <cstdint>
#include <string_view>

using namespace hs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string_view body(reinterpret_cast<const char*>(data), size);
    platform::Json value;
    auto error = TolerantJSONRequestOperation::readJSON(body, "utf-8", value);
    if (error) {
        FUZZ_CHECK(value.is_null());
        return 0;
    }
    FUZZ_CHECK(value.is_null() || value.is_object() || value.is_array());
    FUZZ_CHECK(platform::jsonNestingWithin(value));
    platform::Json copy = value;
    FUZZ_CHECK(copy == value);
    (void)platform::describe(value);
    FUZZ_CHECK(JSonHelper::jsonStringFromObject(value).size() <= 64 * 1024 + 3);
    return 0;
}
