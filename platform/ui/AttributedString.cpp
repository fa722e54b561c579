/*
 * Keeps UTF-8 text together with attribute runs whose positions count UTF-16 units. Each mutator
 * only adds runs at the end of the list, and a lookup folds the covering runs in that order, so
 * list order decides which attribute wins. The unit count is stored and grows with the text, so
 * asking for the length doesn't scan the string.
 */
#include "platform/ui/AttributedString.h"

#include <algorithm>

namespace platform {

// Zero line spacing, an empty link and a false underline count as "not set", so merging can't
// switch an underline off or reset the spacing to zero.
TextAttributes TextAttributes::merged(const TextAttributes& o) const
{
    TextAttributes r = *this;
    if (o.font)
        r.font = o.font;
    if (o.color)
        r.color = o.color;
    if (o.backgroundColor)
        r.backgroundColor = o.backgroundColor;
    // The offset travels with its colour; an offset given without a shadow colour is ignored.
    if (o.shadowColor) {
        r.shadowColor = o.shadowColor;
        r.shadowOffset = o.shadowOffset;
    }
    if (o.underline)
        r.underline = true;
    if (!o.link.empty())
        r.link = o.link;
    if (o.attachment) {
        r.attachment = o.attachment;
        r.attachmentSize = o.attachmentSize;
    }
    if (o.inlineBox)
        r.inlineBox = o.inlineBox;
    if (o.alignment)
        r.alignment = o.alignment;
    if (o.lineSpacing != 0)
        r.lineSpacing = o.lineSpacing;
    return r;
}

size_t AttributedString::utf16Length(const std::string& text)
{
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length. Four-byte characters need a surrogate pair, so
        // "a" plus an emoji is five bytes but three units. A stray continuation byte counts as one
        // unit, so the loop always advances.
        int len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        n += len == 4 ? 2 : 1;
        i += static_cast<size_t>(len);
    }
    return n;
}

AttributedString::AttributedString(std::string text, const TextAttributes& attributes)
    : text_(std::move(text)), length_(utf16Length(text_))
{
    if (length_ > 0)
        runs_.push_back({{0, length_}, attributes});
}

void AttributedString::append(const AttributedString& other)
{
    size_t offset = length_;
    text_ += other.text_;
    length_ += other.length_;
    // Run positions are relative to their own string, so they move by the length this text had
    // before the append.
    for (auto run : other.runs_) {
        run.range.location += offset;
        runs_.push_back(std::move(run));
    }
}

void AttributedString::appendText(const std::string& text, const TextAttributes& attributes)
{
    append(AttributedString(text, attributes));
}

void AttributedString::addAttributes(TextRange range, const TextAttributes& attributes)
{
    size_t len = length();
    if (range.location >= len)
        return;
    // The early return guarantees location < len, so the subtraction can't wrap. With length 10, a
    // range at 7 of length 5 is cut to 3.
    range.length = std::min(range.length, len - range.location);
    if (range.length > 0)
        runs_.push_back({range, attributes});
}

TextAttributes AttributedString::attributesAt(size_t index) const
{
    TextAttributes r;
    for (auto& run : runs_)
        if (index >= run.range.location && index < run.range.location + run.range.length)
            r = r.merged(run.attributes);
    return r;
}

} // namespace platform
