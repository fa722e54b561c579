/*
 * Edits text in which mapped codes such as "[smile]" appear as inline images. The content lives in
 * units_, where a unit is either one character or a whole code with its image name. The TextView
 * base sees a plain text with one U+FFFC per image, so selection and cursor positions count an
 * image as 1, while text() gives the codes back. Typing runs from insertText() through askChange()
 * to replaceRange(), which rebuilds the plain text.
 */
#include "platform/ui/RichTextView.h"

#include "platform/ui/Image.h"
#include "platform/ui/TextClusters.h"

#include <algorithm>

namespace platform {

namespace {
constexpr const char* kObjectReplacement = "\xEF\xBF\xBC"; // U+FFFC

// Reads the sequence length from the lead byte: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. A stray
// continuation byte gives 1, so parse() still advances.
size_t utf8Length(unsigned char c)
{
    return c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
}
} // namespace

size_t RichTextView::Unit::length() const
{
    // In UTF-16 units: "[smile]" with an image counts 1, and a character beyond U+FFFF counts 2.
    return image.empty() ? Utf16::length(text) : 1;
}

RichTextView::RichTextView() : RichTextView(Rect()) { }

RichTextView::RichTextView(const Rect& frame) : TextView(frame) { }

void RichTextView::setDelegate(std::weak_ptr<RichTextViewDelegate> delegate)
{
    richDelegate_ = delegate;
    TextView::setDelegate(std::weak_ptr<TextViewDelegate>(delegate.lock()));
}

void RichTextView::setEmojiMapping(std::map<std::string, std::string> codeToImage)
{
    std::string current = text();
    mapping_ = std::move(codeToImage);
    // Cut again from the full text, so codes gain or lose their images according to the new
    // mapping.
    units_ = parse(current);
    syncPlainText();
}

std::vector<RichTextView::Unit> RichTextView::parse(const std::string& text) const
{
    std::vector<Unit> out;
    for (size_t i = 0; i < text.size();) {
        char open = text[i];
        if ((open == '[' || open == '(') && !mapping_.empty()) {
            char close = open == '[' ? ']' : ')';
            size_t end = text.find(close, i + 1);
            // Limits a code to 41 bytes, brackets included. If no code matches, only the bracket
            // is taken as a character: in "[[a]" the first pass looks up "[[a]", and the next one
            // can still find "[a]".
            if (end != std::string::npos && end - i <= 40) {
                std::string code = text.substr(i, end - i + 1);
                auto it = mapping_.find(code);
                if (it != mapping_.end()) {
                    out.push_back({code, it->second});
                    i = end + 1;
                    continue;
                }
            }
        }
        // The minimum keeps a sequence cut off at the end of the text within bounds.
        size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        out.push_back({text.substr(i, n), ""});
        i += n;
    }
    return out;
}

std::string RichTextView::text() const
{
    std::string out;
    for (auto& u : units_)
        out += u.text;
    return out;
}

void RichTextView::setText(const std::string& text)
{
    units_ = parse(text);
    syncPlainText();
    TextView::setText(plainText());
}

size_t RichTextView::length() const
{
    size_t n = 0;
    for (auto& u : units_)
        n += u.length();
    return n;
}

size_t RichTextView::displayLength(const std::string& text) const
{
    size_t n = 0;
    for (auto& u : parse(text))
        n += u.length();
    return n;
}

size_t RichTextView::imageCount() const
{
    return static_cast<size_t>(
        std::count_if(units_.begin(), units_.end(), [](const Unit& u) { return !u.image.empty(); }));
}

// Must follow every change of units_, or positions from the base would no longer match
// unitIndex().
void RichTextView::syncPlainText()
{
    std::string shown;
    for (auto& u : units_)
        shown += u.image.empty() ? u.text : kObjectReplacement;
    setPlainText(shown);
    updateContentSize();
}

AttributedString RichTextView::attributedText() const
{
    AttributedString out;
    TextAttributes base;
    base.font = font();
    base.color = textColor();
    for (auto& u : units_) {
        if (u.image.empty()) {
            out.appendText(u.text, base);
            continue;
        }
        TextAttributes a = base;
        a.attachment = Image::named(u.image);
        // Images are squares as high as a line of the current font.
        double side = font().lineHeight();
        a.attachmentSize = {side, side};
        out.appendText(kObjectReplacement, a);
    }
    return out;
}

size_t RichTextView::unitIndex(size_t utf16) const
{
    size_t at = 0;
    for (size_t i = 0; i < units_.size(); ++i) {
        // A position inside a unit moves on to the next one: with lengths 1, 2, 1, position 2
        // gives index 2. Positions past the end give units_.size().
        if (at >= utf16)
            return i;
        at += units_[i].length();
    }
    return units_.size();
}

void RichTextView::insertText(const std::string& text)
{
    if (!isEditing())
        return;
    // Holds a shared view alive while delegates run, as they may release it.
    auto keep = weak_from_this().lock();
    if (text == "\n")
        if (auto d = richDelegate_.lock(); d && d->richTextViewShouldReturn(*this))
            return;
    std::string accepted = text;
    Utf16Range range = selectedRange();
    if (maximumCount_ > 0) {
        // The selection is about to go, so its length counts as room: a maximum of 10 with 9 in
        // place and 3 selected leaves 4. The comparison comes first because the unsigned
        // subtraction would wrap.
        size_t room = maximumCount_ + range.length > length() ? maximumCount_ + range.length - length() : 0;
        accepted.clear();
        for (auto& u : parse(text)) {
            if (u.length() > room)
                break;
            room -= u.length();
            accepted += u.text;
        }
        // A cut never parts an emoji from its skin tone or a letter from its accent.
        if (accepted.size() < text.size()) {
            // Here `accepted` is a prefix of `text`, so its UTF-16 length is a position in it. If
            // only the "e" of an "e" with a combining accent fits, the cut moves back before the
            // "e".
            const std::u16string units = Utf16::toUtf16(text);
            accepted
                = Utf16::substringTo(text, TextClusters::startAtOrBefore(units, Utf16::length(accepted)));
        }
        if (accepted.size() < text.size()) {
            // Told once for the whole change, after what fits went in.
            if (!accepted.empty() && askChange(range, accepted))
                replaceRange(range, accepted);
            if (auto d = richDelegate_.lock())
                d->richTextViewDidReachMaximumCount(*this);
            return;
        }
    }
    if (!askChange(range, accepted))
        return;
    replaceRange(range, accepted);
}

void RichTextView::replaceRange(Utf16Range range, const std::string& replacement)
{
    size_t from = unitIndex(range.location);
    size_t to = std::max(from, unitIndex(range.location + range.length));
    auto inserted = parse(replacement);
    units_.erase(units_.begin() + static_cast<long>(from), units_.begin() + static_cast<long>(to));
    units_.insert(units_.begin() + static_cast<long>(from), inserted.begin(), inserted.end());
    // The cursor goes after the inserted units, measured in shown lengths, and is moved only once
    // syncPlainText() has put the new text in place.
    size_t cursor = 0;
    for (size_t i = 0; i < from + inserted.size(); ++i)
        cursor += units_[i].length();
    syncPlainText();
    moveCursor(cursor);
    didChangeText();
}

} // namespace platform
