#include "platform/ui/ImagePickerController.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {

namespace {
bool available[3] = {true, false, true};
} // namespace

ImagePickerController::ImagePickerController() = default;

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type)
{
    return available[static_cast<int>(type)];
}

void ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType type, bool on)
{
    available[static_cast<int>(type)] = on;
}

bool ImagePickerController::setSourceType(ImagePickerSourceType type)
{
    if (!isSourceTypeAvailable(type))
        return false;
    sourceType_ = type;
    return true;
}

void ImagePickerController::loadView()
{
    auto root = std::make_shared<View>(Screen::mainScreen().bounds());
    root->setBackgroundColor(sourceType_ == ImagePickerSourceType::Camera ? Color::black() : Color::white());
    auto title = std::make_shared<Label>(Rect(0, 20, Screen::kWidth, 44));
    title->setText(sourceType_ == ImagePickerSourceType::Camera ? "拍照" : "照片");
    title->setTextAlignment(TextAlignment::Center);
    root->addSubview(title);
    auto cancelButton = std::make_shared<Button>(Rect(250, 27, 60, 30), ButtonType::System);
    cancelButton->setTitle("取消");
    cancelButton->addTarget(this, &ImagePickerController::cancel, ControlEvent::TouchUpInside);
    root->addSubview(cancelButton);
    setView(root);
}

void ImagePickerController::pick(ImagePtr image, Json metadata)
{
    auto keep = weak_from_this().lock();
    PickedMedia media;
    media.originalImage = image;
    media.metadata = std::move(metadata);
    if (sourceType_ != ImagePickerSourceType::Camera)
        media.referenceURL = "assets-library://asset/asset.JPG?id=" + std::to_string(++picked_);
    if (allowsEditing_ && image && image->hasPixels()) {
        // The editor's square crop from the middle of the picture.
        Size s = image->size();
        double side = std::min(s.width, s.height);
        media.cropRect = Rect((s.width - side) / 2, (s.height - side) / 2, side, side);
        int px = image->pixelWidth(), py = image->pixelHeight();
        int sidePx = std::min(px, py);
        int x0 = (px - sidePx) / 2, y0 = (py - sidePx) / 2;
        std::vector<std::uint8_t> rgba(static_cast<size_t>(sidePx) * static_cast<size_t>(sidePx) * 4);
        for (int y = 0; y < sidePx; ++y)
            std::copy_n(image->rgba().begin() + ((static_cast<long>(y0 + y) * px + x0) * 4), sidePx * 4,
                rgba.begin() + static_cast<long>(y) * sidePx * 4);
        media.editedImage = Image::fromPixels(sidePx, sidePx, std::move(rgba), image->scale());
    }
    if (auto d = delegate_.lock())
        d->didFinishPickingMedia(*this, media);
}

void ImagePickerController::cancel()
{
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock())
        d->imagePickerControllerDidCancel(*this);
}

} // namespace platform
