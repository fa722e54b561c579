#pragma once
// What a rich-text editor holds in place of an attachment character (U+FFFC):
// the cell gives the size of its box and its picture, which the text engine
// draws in that box, and is told the rect each time the editor is drawn.
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

#include <memory>

namespace platform {

class View;

class TextAttachmentCell {
public:
    virtual ~TextAttachmentCell() = default;

    // The box the character takes in its line (zero: nothing to show).
    virtual Size attachmentSize() = 0;
    // The picture's offset from the baseline.
    virtual Point cellBaselineOffset() const { return {}; }
    // The picture drawn in the box (nothing: an empty box).
    virtual ImagePtr attachmentImage() = 0;
    // The editor was drawn with the cell in `rect` (the editor's coordinates).
    virtual void attachmentDrawInRect(const Rect& rect) = 0;
    // A view that stands for the cell instead of a picture (none by default).
    virtual std::shared_ptr<View> attachmentView() const { return nullptr; }
};

} // namespace platform
