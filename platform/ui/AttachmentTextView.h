#pragma once
// A rich-text editor that holds attachments: each attachment is one U+FFFC
// character of the text with a TextAttachmentCell, which gives its box and its
// picture. Typing and deleting work as in the plain text view; an attachment
// goes whole with its character.
#include "platform/ui/TextAttachmentCell.h"
#include "platform/ui/TextView.h"

#include <map>
#include <memory>

namespace platform {

class AttachmentTextView : public TextView {
public:
    static constexpr const char* kAttachmentCharacter = "\xEF\xBF\xBC"; // U+FFFC

    AttachmentTextView();
    explicit AttachmentTextView(const Rect& frame);

    // What is drawn: the text with each attachment's picture (or an empty box of
    // its size when it has none) on its character.
    AttributedString attributedText() const;
    AttributedString shownText() const override { return attributedText(); }
    // Replaces `range` (cut to the text, widened to whole characters) by one
    // attachment character carrying `cell`; the cursor goes after it. In code:
    // the delegate is not asked.
    void replaceWithAttachment(Utf16Range range, std::shared_ptr<TextAttachmentCell> cell);

    void setText(const std::string& text) override;
    // The cells by the UTF-16 index of their character.
    const std::map<size_t, std::shared_ptr<TextAttachmentCell>>& cells() const { return cells_; }

protected:
    void replaceRange(Utf16Range range, const std::string& replacement) override;

private:
    std::map<size_t, std::shared_ptr<TextAttachmentCell>> cells_;
};

} // namespace platform
