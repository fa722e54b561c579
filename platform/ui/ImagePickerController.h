#pragma once
// The photo library and camera screen. Which sources exist is a setting of the
// device (on this desktop stand-in: the library, and a camera only when a test
// or the program says so); choosing an absent source is refused, and screens
// show their "not supported" message.
//
// In the window, the library shows the pictures (and, when movies are among
// the media types, the films) of the saved-photos folder and of the folder the
// program names (setLibraryFolder) as a grid; tapping one chooses it. The
// camera draws a picture when its shutter is pressed and hands that over as
// the shot. With editing on, a chosen picture first goes to a square crop the
// person moves. Tests call pick(), pickMovie() and cancel() directly.
#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/StatusBarHold.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ImagePickerController;

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

struct PickedMedia {
    static constexpr const char* kImage = "public.image";
    static constexpr const char* kMovie = "public.movie";

    std::string mediaType = kImage;
    ImagePtr originalImage; // pictures
    ImagePtr editedImage; // pictures, when editing is allowed: the square crop
    Rect cropRect; // in the points of the unedited picture
    std::string mediaURL; // movies: "file://" address of the film
    // Library items: "assets-library://asset/asset.JPG?id=N&ext=JPG" (".MOV" for films).
    std::string referenceURL;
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
    // What may be chosen: "public.image" (the default) and/or "public.movie".
    const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(std::vector<std::string> types);
    static std::vector<std::string> availableMediaTypesForSourceType(ImagePickerSourceType type);
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool on) { allowsEditing_ = on; }
    // The library's bar in the program's colour (set before the picker shows);
    // its title and button then read in white. The camera's bar stays dark.
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(const Color& color) { barTintColor_ = color; }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<ImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }

    // --- the user (the driver)
    // Picks the image: the delegate gets it (cropped square when editing: the
    // square `crop` in the picture's points, made square and kept inside the
    // picture; the middle square when none is given).
    void pick(ImagePtr image, Json metadata = nullptr, std::optional<Rect> crop = std::nullopt);
    // Picks a film file (library only, and only when movies are among the media
    // types): false when it may not be chosen.
    bool pickMovie(const std::string& path);
    void cancel();

    // --- where the library's pictures come from in the window
    // A folder shown besides the saved-photos album (the program's flag); "" for none.
    static void setLibraryFolder(const std::string& folder);
    static std::string libraryFolder();
    // The files the grid offers, saved photos first, by name; films only when allowed.
    std::vector<std::string> libraryItems() const;
    // The camera's shot: a picture drawn for the press of the shutter (numbered).
    static ImagePtr cameraShot(int number);

    void loadView() override;
    // The library's light bar takes dark status-bar text (a program with light
    // text would show white on white), the camera's dark one and a tinted one
    // light text; the
    // program's own style comes back when the picker goes.
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    StatusBarHold statusBar_;
    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    std::optional<Color> barTintColor_;
    std::vector<std::string> mediaTypes_{PickedMedia::kImage};
    void showGrid(View& root);
    void showCamera(View& root);
    void showCrop(ImagePtr image, std::string referenceURL);
    void deliver(PickedMedia media);
    std::shared_ptr<View> cropScreen_;
    std::weak_ptr<ImagePickerControllerDelegate> delegate_;
    int picked_ = 0;
};

} // namespace platform
