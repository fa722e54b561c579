// A text file's first bytes, whatever they are: they read in an encoding a
// converter opens, as characters (never as nothing while a character's worth
// follows any byte-order mark), as well-formed UTF-16, and what is read while
// the file goes on is what is read at its end less the character cut off there.
#include "FuzzCheck.h"
#include "platform/foundation/FileText.h"

#include <unicode/ucnv.h>

#include <cstdint>
#include <string_view>

namespace {

bool wellFormed(const std::u16string& units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const platform::FileText::Encoding encoding = platform::FileText::encodingOf(bytes);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(encoding.name.c_str(), &status);
    FUZZ_CHECK(U_SUCCESS(status));
    ucnv_close(converter);
    FUZZ_CHECK(encoding.markBytes <= size);

    const std::u16string ends = platform::FileText::decode(bytes, false);
    const std::u16string goesOn = platform::FileText::decode(bytes, true);
    FUZZ_CHECK(wellFormed(ends) && wellFormed(goesOn));
    FUZZ_CHECK(size == encoding.markBytes || !ends.empty());
    FUZZ_CHECK(ends.compare(0, goesOn.size(), goesOn) == 0);
    return 0;
}
