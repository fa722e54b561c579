// The inline-picture markup parser on hostile markup and message texts: it never
// crashes, each picture it lists stands on a placeholder of the text, and a
// message without emoji codes or tags comes back as it was written.
#include "FuzzCheck.h"
#include "widgets/MarkupParser.h"

#include "platform/foundation/Utf16.h"

#include <cstdint>
#include <string>

using namespace hs;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // Valid UTF-8: it survives a trip through UTF-16.
    const bool valid = platform::Utf16::fromUtf16(platform::Utf16::toUtf16(input)) == input;
    MarkupParser parser;
    const auto parsed = parser.attrStringFromMarkup(input);
    for (const auto& image : parser.images())
        FUZZ_CHECK(!valid || (image.location >= 0 && static_cast<size_t>(image.location) < parsed.length()));

    MarkupParser messages;
    const auto message = messages.attrStringFromMarkup(MarkupParser::markupFromText(input));
    if (input.find_first_of("[(") == std::string::npos) {
        FUZZ_CHECK(messages.images().empty());
        // A text of valid UTF-8 comes back whole, line breaks at its end included.
        if (valid)
            FUZZ_CHECK(message.string() == input);
    }
    return 0;
}
