/*
 * Each helper works from its argument or the current device and touches no screen. The system
 * version alone is kept between calls, so the device is normally asked for it once.
 */
#include "news/FAUtil.h"

#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "platform/ui/Device.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"

#include <cmath>
#include <cstdlib>

namespace hs {

double FAUtil::systemVersion()
{
    // Zero stands for not read yet. strtod stops at the second dot, so "7.1.2" gives 7.1; text
    // without a leading number gives 0 and is read again at the next call.
    static double version = 0;
    if (version == 0)
        version = std::strtod(platform::Device::currentDevice().systemVersion().c_str(), nullptr);
    return version;
}

std::string FAUtil::md5ForString(const std::string& text)
{
    if (text.empty())
        return {};
    return platform::Hex::encode(platform::Digest::md5(text));
}

double FAUtil::contentHeightOfTextView(const platform::TextView& textView)
{
    const auto inset = textView.textContainerInset();
    const double width = textView.frame().width() - inset.left - inset.right - 10;
    const std::string text = textView.text();
    double height = 16;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const std::string piece
            = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty line still takes a line's height.
        height += piece.empty() ? platform::TextMeasure::lineHeight(textView.font())
                                : platform::TextMeasure::measure(piece, textView.font(), width).height;
        if (end == std::string::npos)
            break;
        // A newline at the very end leaves one more empty piece: "a\n" counts two lines, and an
        // empty text counts one.
        start = end + 1;
    }
    return std::round(height);
}

} // namespace hs
