/*
 * Lets a person choose a picture or movie from folders on disk, or take a numbered camera picture,
 * and hands the result to a delegate. loadView builds the bar and then either the grid or the
 * camera, according to the source type. A chosen picture goes straight to deliver or, when editing
 * is allowed, through the crop screen first; pick and pickMovie reach deliver from code. The
 * source switches, the extra folder and the shot counter are shared by all pickers in the process.
 * Nothing here closes the picker after a pick or a cancel: that is left to the delegate.
 */
#include "platform/ui/ImagePickerController.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/TestHooks.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCropView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SavedPhotosAlbum.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StandInArtwork.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace platform {

namespace {
// Indexed by the numeric value of ImagePickerSourceType, so the order must follow the enum and its
// values must stay within 0 to 2.
bool available[3] = {true, false, true};
std::string extraFolder;

// The bool exists only to run the registration while statics are initialised. The first function
// writes the switches as text, "sources 101" at the start; the second copies the switches as they
// are when it is called and returns a function that puts that copy back.
const bool pickerSourcesHookRegistered = TestHooks::add({"ImagePickerController::setSourceTypeAvailable",
    [] {
        std::string now;
        for (bool on : available)
            now += on ? '1' : '0';
        return "sources " + now;
    },
    [] {
        return std::function<void()>([a = available[0], b = available[1], c = available[2]] {
            available[0] = a;
            available[1] = b;
            available[2] = c;
        });
    }});
const bool pickerFolderHookRegistered = TestHooks::add({"ImagePickerController::setLibraryFolder",
    [] { return extraFolder.empty() ? std::string("none") : extraFolder; },
    [] { return std::function<void()>([kept = extraFolder] { extraFolder = kept; }); }});
// Counts shutter presses over the whole process, so a new picker goes on with the next picture
// instead of starting again at 1.
int shots = 0;

constexpr double kBarHeight = 64;
constexpr int kColumns = 4;
constexpr double kGap = 4;
// Limit for both folders together. Each picture tile loads its file while the grid is built, so
// this also bounds that work.
constexpr size_t kMostItems = 240;

// Keeps the dot, and gives an empty string for a name without an extension: "A.JPG" becomes
// ".jpg". The lambda takes unsigned char because std::tolower is undefined for the negative values
// that bytes of non-ASCII names can have.
std::string lowerExtension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(
        ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

bool isPictureFile(const std::string& path)
{
    auto ext = lowerExtension(path);
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

bool isMovieFile(const std::string& path)
{
    auto ext = lowerExtension(path);
    return ext == ".mp4" || ext == ".mov" || ext == ".m4v";
}

// Drops the dot, for use in reference URLs, and folds two spellings into one: "a.jpeg" and "a.jpg"
// both give "JPG".
std::string upperExtension(const std::string& path)
{
    std::string ext = lowerExtension(path);
    if (!ext.empty())
        ext.erase(0, 1);
    std::transform(
        ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (ext == "JPEG")
        ext = "JPG";
    return ext;
}

// The middle square of a picture, or the given one made square and kept inside.
Rect squareCrop(Size s, std::optional<Rect> wanted)
{
    double side = std::min(s.width, s.height);
    if (!wanted)
        return Rect((s.width - side) / 2, (s.height - side) / 2, side, side);
    // The shorter wanted side wins, then the origin is pulled back until the square fits: in a 640
    // × 480 picture, a wanted 480 square at x 300 keeps its side and moves to x 160.
    side = std::clamp(std::min(wanted->width(), wanted->height()), 1.0, side);
    double x = std::clamp(wanted->x(), 0.0, s.width - side);
    double y = std::clamp(wanted->y(), 0.0, s.height - side);
    return Rect(x, y, side, side);
}

// Needs a picture with pixels, since a width or height of 0 would cross the clamp bounds below;
// pick and the picture tiles check hasPixels first.
ImagePtr cropPixels(const ImagePtr& image, const Rect& crop)
{
    double scale = image->scale();
    int px = image->pixelWidth(), py = image->pixelHeight();
    // Points become pixels through the scale, and adding 0.5 before the cast rounds to the
    // nearest: at scale 2, x 40.3 gives 80.6 and so pixel 81.
    int x0 = std::clamp(static_cast<int>(crop.x() * scale + 0.5), 0, px - 1);
    int y0 = std::clamp(static_cast<int>(crop.y() * scale + 0.5), 0, py - 1);
    // Limited to what is left right of x0 and below y0, because rounding both origin and side up
    // could otherwise run one pixel past the picture.
    int side = std::clamp(static_cast<int>(crop.width() * scale + 0.5), 1, std::min(px - x0, py - y0));
    std::vector<std::uint8_t> rgba(static_cast<size_t>(side) * static_cast<size_t>(side) * 4);
    // Source rows are px wide but result rows only side wide, so each is copied on its own: with
    // px 640, x0 81 and y0 0, row 2 is read from byte (1280 + 81) × 4 = 5444.
    for (int y = 0; y < side; ++y)
        std::copy_n(image->rgba().begin() + ((static_cast<long>(y0 + y) * px + x0) * 4), side * 4,
            rgba.begin() + static_cast<long>(y) * side * 4);
    return Image::fromPixels(side, side, std::move(rgba), scale);
}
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

// Refuses a source that is switched off and keeps the former one. loadView reads the type when it
// builds the screen, and nothing here rebuilds a screen already made, so set it before then.
bool ImagePickerController::setSourceType(ImagePickerSourceType type)
{
    if (!isSourceTypeAvailable(type))
        return false;
    sourceType_ = type;
    return true;
}

std::vector<std::string> ImagePickerController::availableMediaTypesForSourceType(ImagePickerSourceType type)
{
    if (!isSourceTypeAvailable(type))
        return {};
    return {PickedMedia::kImage, PickedMedia::kMovie};
}

void ImagePickerController::setMediaTypes(std::vector<std::string> types)
{
    // Types the device does not offer are dropped; none left keeps pictures.
    std::erase_if(
        types, [](const std::string& t) { return t != PickedMedia::kImage && t != PickedMedia::kMovie; });
    mediaTypes_ = types.empty() ? std::vector<std::string>{PickedMedia::kImage} : std::move(types);
}

// Applies to every picker the next time libraryItems runs; a grid already built keeps its tiles.
// An empty string means no second folder.
void ImagePickerController::setLibraryFolder(const std::string& folder)
{
    extraFolder = folder;
}

std::string ImagePickerController::libraryFolder()
{
    return extraFolder;
}

std::vector<std::string> ImagePickerController::libraryItems() const
{
    bool pictures = std::count(mediaTypes_.begin(), mediaTypes_.end(), PickedMedia::kImage) != 0;
    bool movies = std::count(mediaTypes_.begin(), mediaTypes_.end(), PickedMedia::kMovie) != 0;
    std::vector<std::string> out;
    // Saved photos come first and the limit counts both folders: 200 saved files leave room for 40
    // from the extra one.
    for (const std::string& folder : {SavedPhotosAlbum::folder(), extraFolder}) {
        if (folder.empty())
            continue;
        std::vector<std::string> found;
        std::error_code ec;
        // With the error code, a folder that is missing or cannot be opened gives an empty listing
        // instead of an exception.
        for (auto& e : std::filesystem::directory_iterator(folder, ec)) {
            std::string path = e.path().string();
            if (e.is_regular_file(ec) && ((pictures && isPictureFile(path)) || (movies && isMovieFile(path))))
                found.push_back(path);
        }
        // Directory iteration has no specified order; sorting keeps the tile order steady, and
        // with it the numbered identifiers and reference ids.
        std::sort(found.begin(), found.end());
        // The search drops a path already listed, as when both settings name the same folder. Only
        // equal path strings count as duplicates.
        for (auto& p : found)
            if (out.size() < kMostItems && std::find(out.begin(), out.end(), p) == out.end())
                out.push_back(p);
    }
    return out;
}

ImagePtr ImagePickerController::cameraShot(int number)
{
    return StandInArtwork::cameraShot(number);
}

void ImagePickerController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    // Must agree with the bar colours in loadView: camera and tinted bars carry white text, so
    // they take the light status bar. What is taken here is given back in viewWillDisappear.
    const bool darkBar = sourceType_ == ImagePickerSourceType::Camera || barTintColor_;
    statusBar_.take(darkBar ? StatusBarStyle::LightContent : StatusBarStyle::Default);
}

void ImagePickerController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    statusBar_.giveBack();
}

void ImagePickerController::loadView()
{
    const bool camera = sourceType_ == ImagePickerSourceType::Camera;
    auto root = std::make_shared<View>(Screen::mainScreen().bounds());
    root->setBackgroundColor(camera ? Color::black() : Color::white());
    // The camera screen ignores the tint. On the library screen any tint is treated as dark: title
    // and cancel button turn white whatever the colour is.
    const bool tinted = !camera && barTintColor_;
    auto bar = std::make_shared<View>(Rect(0, 0, Screen::kWidth, kBarHeight));
    bar->setAccessibilityIdentifier("pickerBar");
    bar->setBackgroundColor(camera ? Color(0.1, 0.1, 0.1)
            : tinted               ? *barTintColor_
                                   : Color(0.97, 0.97, 0.97));
    root->addSubview(bar);
    auto title = std::make_shared<Label>(Rect(60, 20, Screen::kWidth - 120, 44));
    title->setText(camera ? "拍照" : "照片");
    title->setTextAlignment(TextAlignment::Center);
    title->setFont(Font::boldSystemFont(17));
    if (camera || tinted)
        title->setTextColor(Color::white());
    bar->addSubview(title);
    auto cancelButton = std::make_shared<Button>(Rect(250, 27, 60, 30), ButtonType::System);
    cancelButton->setTitle("取消");
    if (tinted)
        cancelButton->setTitleColor(Color::white(), ControlState::Normal);
    cancelButton->addTarget(this, &ImagePickerController::cancel, ControlEvent::TouchUpInside);
    bar->addSubview(cancelButton);
    setView(root);
    if (camera)
        showCamera(*root);
    else
        showGrid(*root);
}

void ImagePickerController::showGrid(View& root)
{
    Rect b = root.bounds();
    auto grid = std::make_shared<ScrollView>(Rect(0, kBarHeight, b.width(), b.height() - kBarHeight));
    grid->setAccessibilityIdentifier("pickerGrid");
    grid->setBackgroundColor(Color::white());
    root.addSubview(grid);
    auto items = libraryItems();
    // Four tiles share the width with five gaps: 320 points leave (320 - 20) / 4 = 75 a tile. Item
    // 5 then falls in column 1 of row 1, at x and y 4 + 79 = 83.
    double side = (b.width() - kGap * (kColumns + 1)) / kColumns;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string path = items[i];
        double x = kGap + static_cast<double>(i % kColumns) * (side + kGap);
        double y = kGap + static_cast<double>(i / kColumns) * (side + kGap);
        auto tile = std::make_shared<Button>(Rect(x, y, side, side), ButtonType::Custom);
        tile->setClipsToBounds(true);
        tile->setBackgroundColor(Color(0.9, 0.9, 0.92));
        tile->setAccessibilityIdentifier("pickerItem" + std::to_string(i));
        if (isMovieFile(path)) {
            tile->setBackgroundColor(Color(0.18, 0.2, 0.25));
            auto mark = std::make_shared<Label>(Rect(0, side / 2 - 20, side, 24));
            mark->setText("▶");
            mark->setTextAlignment(TextAlignment::Center);
            mark->setTextColor(Color::white());
            mark->setFont(Font::systemFont(20));
            // Labels and thumbnails on a tile take no touches, so that a tap anywhere on it
            // reaches the button.
            mark->setUserInteractionEnabled(false);
            tile->addSubview(mark);
            auto name = std::make_shared<Label>(Rect(2, side - 18, side - 4, 16));
            name->setText(std::filesystem::path(path).filename().string());
            name->setTextColor(Color::white());
            name->setFont(Font::systemFont(10));
            name->setTextAlignment(TextAlignment::Center);
            name->setUserInteractionEnabled(false);
            tile->addSubview(name);
        } else {
            auto thumb = std::make_shared<ImageView>(Rect(0, 0, side, side));
            thumb->setImage(Image::fromFile(path));
            thumb->setContentMode(ContentMode::ScaleAspectFill);
            thumb->setClipsToBounds(true);
            thumb->setUserInteractionEnabled(false);
            tile->addSubview(thumb);
        }
        // The controller holds the view tree that holds this action, so a strong pointer here
        // would be a cycle and neither would be released. weak_from_this also requires the
        // controller to be owned by a shared_ptr; otherwise the lock fails and taps do nothing.
        std::weak_ptr<Responder> weak = weak_from_this();
        // Position in the grid counted from 1, used as the id in the reference URL: the third
        // tile, a .jpeg file, gets id=3 and ext=JPG. It names a place in the current listing, so
        // it can shift when files are added.
        const int number = static_cast<int>(i) + 1;
        tile->addAction(ControlEvent::TouchUpInside, [weak, path, number](Control&) {
            auto self = std::dynamic_pointer_cast<ImagePickerController>(weak.lock());
            if (!self)
                return;
            if (isMovieFile(path)) {
                self->pickMovie(path);
                return;
            }
            // Loaded again from the path at the tap; a file that gives no pixels leaves the tap
            // without effect and the grid open.
            auto image = Image::fromFile(path);
            if (!image || !image->hasPixels())
                return;
            std::string ref = "assets-library://asset/asset." + upperExtension(path)
                + "?id=" + std::to_string(number) + "&ext=" + upperExtension(path);
            if (self->allowsEditing_) {
                self->showCrop(image, ref);
                return;
            }
            PickedMedia media;
            media.originalImage = image;
            media.referenceURL = ref;
            self->deliver(std::move(media));
        });
        grid->addSubview(tile);
    }
    // A part-filled last row counts as a whole one: 9 items make 3 rows and, with 75 point tiles,
    // a content height of 4 + 3 × 79 = 241.
    double rows = std::ceil(static_cast<double>(items.size()) / kColumns);
    grid->setContentSize(Size(b.width(), kGap + rows * (side + kGap)));
    if (items.empty()) {
        auto none = std::make_shared<Label>(Rect(20, 80, b.width() - 40, 60));
        none->setText("没有照片");
        none->setTextAlignment(TextAlignment::Center);
        none->setTextColor(Color::gray());
        grid->addSubview(none);
    }
}

void ImagePickerController::showCamera(View& root)
{
    Rect b = root.bounds();
    auto finder = std::make_shared<ImageView>(Rect(0, kBarHeight + 40, b.width(), b.width() * 0.75));
    // Asks for the number the next press will take without counting it, so the first shot from
    // this screen is the picture in the finder.
    finder->setImage(cameraShot(shots + 1));
    finder->setContentMode(ContentMode::ScaleAspectFit);
    finder->setAccessibilityIdentifier("cameraFinder");
    root.addSubview(finder);
    auto shutter
        = std::make_shared<Button>(Rect(b.width() / 2 - 35, b.height() - 100, 70, 70), ButtonType::Custom);
    shutter->setBackgroundColor(Color::white());
    shutter->layer().cornerRadius = 35;
    shutter->layer().borderWidth = 4;
    shutter->layer().borderColor = Color(0.6, 0.6, 0.6);
    shutter->setAccessibilityIdentifier("cameraShutter");
    std::weak_ptr<Responder> weak = weak_from_this();
    shutter->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        auto self = std::dynamic_pointer_cast<ImagePickerController>(weak.lock());
        if (!self)
            return;
        // Counted at the press, before any editing, so a shot abandoned on the crop screen still
        // uses up its number.
        auto shot = cameraShot(++shots);
        if (self->allowsEditing_) {
            self->showCrop(shot, {});
            return;
        }
        PickedMedia media;
        media.originalImage = shot;
        self->deliver(std::move(media));
    });
    root.addSubview(shutter);
}

// Lays the crop screen over the grid or camera, which stays in place beneath it, so going back
// only has to remove this layer. An empty referenceURL marks a camera shot. Nothing is delivered
// until the use button is pressed.
void ImagePickerController::showCrop(ImagePtr image, std::string referenceURL)
{
    auto root = view();
    // At most one crop screen exists at a time; an earlier one is taken off before cropScreen_ is
    // replaced below, as its buttons act on that member.
    if (cropScreen_)
        cropScreen_->removeFromSuperview();
    auto screen = std::make_shared<View>(root->bounds());
    screen->setBackgroundColor(Color::black());
    auto crop = std::make_shared<ImageCropView>(
        Rect(0, 0, root->bounds().width(), root->bounds().height() - 70), image);
    screen->addSubview(crop);
    auto hint = std::make_shared<Label>(Rect(0, 28, root->bounds().width(), 24));
    hint->setText("移动照片");
    hint->setTextColor(Color::white());
    hint->setTextAlignment(TextAlignment::Center);
    // The hint lies over the crop view and must let drags that start on it through.
    hint->setUserInteractionEnabled(false);
    screen->addSubview(hint);
    auto bottom = std::make_shared<View>(Rect(0, root->bounds().height() - 70, root->bounds().width(), 70));
    bottom->setBackgroundColor(Color(0.08, 0.08, 0.08));
    screen->addSubview(bottom);
    auto back = std::make_shared<Button>(Rect(10, 15, 80, 40), ButtonType::Custom);
    back->setTitle("取消");
    back->setTitleColor(Color::white());
    auto use = std::make_shared<Button>(Rect(root->bounds().width() - 90, 15, 80, 40), ButtonType::Custom);
    use->setTitle("选取");
    use->setTitleColor(Color::white());
    bottom->addSubview(back);
    bottom->addSubview(use);
    std::weak_ptr<Responder> weak = weak_from_this();
    back->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = std::dynamic_pointer_cast<ImagePickerController>(weak.lock())) {
            self->cropScreen_->removeFromSuperview();
            self->cropScreen_.reset();
        }
    });
    std::weak_ptr<ImageCropView> weakCrop = crop;
    use->addAction(ControlEvent::TouchUpInside, [weak, weakCrop, referenceURL](Control&) {
        auto self = std::dynamic_pointer_cast<ImagePickerController>(weak.lock());
        auto cropView = weakCrop.lock();
        if (!self || !cropView)
            return;
        auto image = cropView->image();
        Rect rect = cropView->cropRect();
        self->cropScreen_->removeFromSuperview();
        self->cropScreen_.reset();
        PickedMedia media;
        media.originalImage = image;
        media.referenceURL = referenceURL;
        // cropRect comes from divisions and can end a fraction outside the picture, so squareCrop
        // pulls it back in. The edited picture is cut from this same adjusted square, so the two
        // reported values agree.
        media.cropRect = squareCrop(image->size(), rect);
        media.editedImage = cropPixels(image, media.cropRect);
        self->deliver(std::move(media));
    });
    cropScreen_ = screen;
    root->addSubview(screen);
}

void ImagePickerController::deliver(PickedMedia media)
{
    // The delegate may drop the last other reference to this controller inside the callback; keep
    // holds it until the call returns. If the delegate itself is gone, the pick is dropped
    // silently.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock())
        d->didFinishPickingMedia(*this, media);
}

// Delivers a given picture without the crop screen. With editing allowed, crop is made square and
// kept inside the picture, or the middle square is taken when none is given; with editing off it
// is ignored. A null picture, or one without pixels, is still delivered, just without an edited
// version.
void ImagePickerController::pick(ImagePtr image, Json metadata, std::optional<Rect> crop)
{
    PickedMedia media;
    media.originalImage = image;
    media.metadata = std::move(metadata);
    // Camera pictures carry no reference URL and leave picked_ as it is. These ids count this
    // picker's calls, a series apart from the tile positions used in showGrid.
    if (sourceType_ != ImagePickerSourceType::Camera)
        media.referenceURL = "assets-library://asset/asset.JPG?id=" + std::to_string(++picked_) + "&ext=JPG";
    if (allowsEditing_ && image && image->hasPixels()) {
        media.cropRect = squareCrop(image->size(), crop);
        media.editedImage = cropPixels(image, media.cropRect);
    }
    deliver(std::move(media));
}

// Returns false, without calling the delegate, when movies are not among the media types, the
// source is the camera or the file does not exist. Movie tiles come through here too, so these
// conditions are tested again at the tap. Movies skip cropping even when editing is allowed.
bool ImagePickerController::pickMovie(const std::string& path)
{
    bool movies = std::count(mediaTypes_.begin(), mediaTypes_.end(), PickedMedia::kMovie) != 0;
    if (!movies || sourceType_ == ImagePickerSourceType::Camera || !FileSystem::exists(path))
        return false;
    PickedMedia media;
    media.mediaType = PickedMedia::kMovie;
    media.mediaURL = "file://" + path;
    // The reference says MOV whatever the file's extension, and its id comes from the counter
    // shared with pick, not from the tile; mediaURL holds the real path.
    media.referenceURL = "assets-library://asset/asset.MOV?id=" + std::to_string(++picked_) + "&ext=MOV";
    deliver(std::move(media));
    return true;
}

// Only tells the delegate, holding the controller alive through the callback as deliver does.
void ImagePickerController::cancel()
{
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock())
        d->imagePickerControllerDidCancel(*this);
}

} // namespace platform
