#include "platform/ui/AttachmentTextView.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/TextClusters.h"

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
    const std::u16string units = Utf16::toUtf16(plainText());
    const size_t length = units.size();
    // Whole characters as the eye sees them: a range that starts or ends inside
    // one (a surrogate pair, an emoji with its skin tone) takes all of it.
    const size_t from = TextClusters::startAtOrBefore(units, std::min(range.location, length));
    const size_t to = TextClusters::endAtOrAfter(
        units, std::min(range.location + std::min(range.length, length), length));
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
