#pragma once
// The photo library and camera screen. Which sources exist is a setting of the
// device (on this desktop stand-in: the library, and a camera only when a test
// or the program says so); choosing an absent source is refused, and screens
// show their "not supported" message. The user's pick is handed in by the
// driver with its metadata; cancel closes without a picture.
#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

struct PickedMedia {
    std::string mediaType = "public.image";
    ImagePtr originalImage;
    ImagePtr editedImage; // when editing is allowed
    Rect cropRect;
    std::string referenceURL; // library pictures only
    Json metadata; // EXIF and the like, as handed in
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMedia(ImagePickerController&, const PickedMedia&) { }
    virtual void imagePickerControllerDidCancel(ImagePickerController&) { }
};

class ImagePickerController : public ViewController {
public:
    ImagePickerController();

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    static void setSourceTypeAvailable(ImagePickerSourceType type, bool available);

    ImagePickerSourceType sourceType() const { return sourceType_; }
    // False (and unchanged) when the device has no such source.
    bool setSourceType(ImagePickerSourceType type);
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool on) { allowsEditing_ = on; }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }

    // --- the user (the driver)
    // Picks the image: the delegate gets it (cropped square when editing).
    void pick(ImagePtr image, Json metadata = nullptr);
    void cancel();

    void loadView() override;

private:
    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    int picked_ = 0;
};

} // namespace platform
