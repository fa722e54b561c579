// Numeric texts: the readers never crash, and a text that overflows a double
// reads as infinity, never as a finite value of the wrong size or 0.
#include "FuzzCheck.h"
#include "platform/foundation/Json.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double value = platform::textDoubleValue(text);
    (void)platform::textIntValue(text);
    FUZZ_CHECK(!std::isnan(value));
    // strtod (C locale) reads the same leading number; it agrees on size.
    if (text.find_first_of("xXiInNpP") == std::string::npos) {
        const double reference = std::strtod(text.c_str(), nullptr);
        FUZZ_CHECK(std::isinf(reference) == std::isinf(value));
        FUZZ_CHECK((reference == 0) == (value == 0) || std::fabs(reference) < 1e-300);
    }
    return 0;
}
