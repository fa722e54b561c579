#pragma once
// An emoji held as an attachment of a rich-text editor (the emoji keyboard's
// attachment target): the picture is the bundle image named by the file
// wrapper's name, loaded when first needed; the box is the picture's size.
#include "widgets/FileWrapperObject.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/TextAttachmentCell.h"

#include <optional>

namespace hs {

class EmotionAttachmentCell : public platform::TextAttachmentCell {
public:
    EmotionAttachmentCell();
    explicit EmotionAttachmentCell(FileWrapperObject fileWrapperObject);

    platform::Size attachmentSize() override;
    platform::Point cellBaselineOffset() const override { return {}; }
    platform::ImagePtr attachmentImage() override;
    void attachmentDrawInRect(const platform::Rect& rect) override;

    const std::optional<FileWrapperObject>& fileWrapperObject() const { return fileWrapperObject_; }
    void setFileWrapperObject(std::optional<FileWrapperObject> wrapper) { fileWrapperObject_ = std::move(wrapper); }
    // The rect the editor last drew the cell in.
    const platform::Rect& cellRect() const { return cellRect_; }
    void setCellRect(const platform::Rect& rect) { cellRect_ = rect; }
    platform::Utf16Range range() const { return range_; }
    void setRange(platform::Utf16Range range) { range_ = range; }
    const platform::Rect& imgRect() const { return imgRect_; }
    void setImgRect(const platform::Rect& rect) { imgRect_ = rect; }

private:
    // Loads the picture when there is none yet and a wrapper names one.
    void loadImage();

    std::optional<FileWrapperObject> fileWrapperObject_;
    platform::ImagePtr image_;
    platform::Size size_;
    platform::Rect cellRect_;
    platform::Utf16Range range_;
    platform::Rect imgRect_;
};

} // namespace hs
