#pragma once
// Small helpers of the news pages.
#include <string>

namespace platform {
class TextView;
}

namespace hs {

class FAUtil {
public:
    // The system version read as a number ("7.1.2" gives 7.1).
    static double systemVersion();
    // MD5 of the text's UTF-8 bytes as 32 lower-case hexadecimal digits; "" for "".
    static std::string md5ForString(const std::string& text);
    // The height the text view's text needs: 16 plus, for each line of the text
    // (an empty one too), its height at the view's width less its insets and 10,
    // rounded to the nearest point.
    static double contentHeightOfTextView(const platform::TextView& textView);
};

} // namespace hs
