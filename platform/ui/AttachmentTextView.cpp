#include "platform/ui/AttachmentTextView.h"

#include "platform/foundation/Utf16.h"

#include <algorithm>

namespace platform {

AttachmentTextView::AttachmentTextView() = default;

AttachmentTextView::AttachmentTextView(const Rect& frame) : TextView(frame) { }

AttributedString AttachmentTextView::attributedText() const
{
    TextAttributes base;
    base.font = font();
    base.color = textColor();
    AttributedString out(plainText(), base);
    for (const auto& [index, cell] : cells_) {
        TextAttributes attachment;
        attachment.attachmentSize = cell->attachmentSize();
        // The text engine reserves the box and draws the picture the cell gives;
        // a cell without one keeps an empty box.
        attachment.attachment = cell->attachmentImage();
        if (!attachment.attachment)
            attachment.inlineBox = InlineBox{attachment.attachmentSize.height, 0, attachment.attachmentSize.width};
        out.addAttributes({index, 1}, attachment);
    }
    return out;
}

void AttachmentTextView::setText(const std::string& text)
{
    cells_.clear();
    TextView::setText(text);
}

void AttachmentTextView::replaceWithAttachment(Utf16Range range, std::shared_ptr<TextAttachmentCell> cell)
{
    const std::string& text = plainText();
    const size_t length = Utf16::length(text);
    size_t from = std::min(range.location, length);
    size_t to = std::min(range.location + std::min(range.length, length), length);
    // Whole characters: a range that starts or ends inside a surrogate pair takes the pair.
    from = Utf16::utf16Index(text, Utf16::byteOffset(text, from));
    if (Utf16::utf16Index(text, Utf16::byteOffset(text, to)) != to)
        ++to;
    replaceRange({from, to - from}, kAttachmentCharacter);
    if (cell)
        cells_[from] = std::move(cell);
}

void AttachmentTextView::replaceRange(Utf16Range range, const std::string& replacement)
{
    // The cells of the replaced characters go; those after them move with the text.
    const size_t added = Utf16::length(replacement);
    std::map<size_t, std::shared_ptr<TextAttachmentCell>> moved;
    for (auto& [index, cell] : cells_) {
        if (index < range.location)
            moved[index] = std::move(cell);
        else if (index >= range.location + range.length)
            moved[index - range.length + added] = std::move(cell);
    }
    cells_ = std::move(moved);
    TextView::replaceRange(range, replacement);
}

} // namespace platform
