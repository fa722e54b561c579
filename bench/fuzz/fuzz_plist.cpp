// The property-list readers (XML and binary) on hostile files: they never crash
// (nor run out of memory: binary reads are bounded), and whatever they accept
// writes back into a file they read again as the same value, or is refused
// whole when a key holds a character XML cannot.
#include "FuzzCheck.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/PropertyList.h"

#include <cstdint>
#include <string_view>

using platform::Json;
using platform::PropertyList;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string_view file(reinterpret_cast<const char*>(data), size);
    Json value;
    if (!PropertyList::parse(file, value))
        return 0;
    FUZZ_CHECK(!value.is_null());
    FUZZ_CHECK(platform::jsonNestingWithin(value));
    if (!PropertyList::canStore(value)) {
        // A binary file's key may hold what XML cannot: such a value is refused
        // whole, never written with another key.
        FUZZ_CHECK(PropertyList::serialize(value).empty());
        return 0;
    }
    const std::string written = PropertyList::serialize(value);
    Json again;
    FUZZ_CHECK(PropertyList::parse(written, again));
    // NaN never equals itself: compare the texts.
    FUZZ_CHECK(PropertyList::serialize(again) == written);
    return 0;
}
