/*
 * Ties loads to views through one table keyed by the view's address and a slot. start() replaces
 * the slot's earlier request, records the new one and hands it to a loader; the callbacks look the
 * entry up again and act only if the view lives and the entry still has their URL. Finished
 * entries stay in the table with ticket 0, which lets url() answer after the load. The public
 * methods set the placeholder and supply the step that puts the picture in place.
 */
#include "platform/ui/RemoteImage.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace platform {

namespace {

// Which picture of the view: the image view's image, or a button's image or
// background for one state.
enum Slot : unsigned { ImageSlot = 0, ButtonImage = 1u << 8, ButtonBackground = 2u << 8 };

// The ticket is 0 until load() has returned and again once the load has finished.
struct Request {
    unsigned long ticket = 0;
    std::string url;
    std::weak_ptr<void> life;
    RemoteImageLoader* loader = nullptr;
};

// Never destroyed: a view's destructor cancels its loads here, and views can
// go after the static objects made later than they were, at exit.
std::map<std::pair<const View*, unsigned>, Request>& requests()
{
    static auto& map = *new std::map<std::pair<const View*, unsigned>, Request>;
    return map;
}

// Keys are bare addresses, and a new view may be created where a dead one was. Clearing expired
// entries first keeps it from meeting the old view's request.
void dropStale()
{
    auto& map = requests();
    for (auto it = map.begin(); it != map.end();)
        it = it->second.life.expired() ? map.erase(it) : std::next(it);
}

// The pixels a picture needs to show in `view` stretched or fitted to its
// bounds: their size at the screen's scale. Empty (the whole picture) for a
// view not laid out yet, or one that shows pictures at their own size.
Size coverPixelsOf(const View& view, bool scalesToBounds)
{
    const Size points = view.bounds().size;
    if (!scalesToBounds || points.width <= 0 || points.height <= 0)
        return {};
    const double scale = Screen::mainScreen().scale();
    // Rounded up so the picture is not short of a pixel: 33.3 points at scale 2 are 66.6, hence
    // 67.
    return {std::ceil(points.width * scale), std::ceil(points.height * scale)};
}

bool remoteScalesToBounds(ContentMode mode)
{
    return mode == ContentMode::ScaleToFill || mode == ContentMode::ScaleAspectFit
        || mode == ContentMode::ScaleAspectFill;
}

template<class Apply>
void start(View& view, unsigned slot, const std::string& url, unsigned options,
    RemoteImage::Completion completion, Apply apply, RemoteImageLoader::Progress progress = {},
    RemoteImageLoader& loader = RemoteImageLoader::sharedLoader(), Size cover = {})
{
    // The order matters: the earlier request is cancelled before the URL is checked, so an empty
    // URL also stops a running load. The completion then gets a BadURL error within this call.
    dropStale();
    auto key = std::make_pair(static_cast<const View*>(&view), slot);
    auto& map = requests();
    if (auto it = map.find(key); it != map.end()) {
        it->second.loader->cancel(it->second.ticket);
        map.erase(it);
    }
    if (url.empty()) {
        if (completion)
            completion(nullptr, NetError{"NSURLErrorDomain", NetError::BadURL, "empty URL"},
                RemoteImageCache::Source::None);
        return;
    }
    auto life = view.lifeToken();
    // Recorded before load(), because the loader may answer during the call and the callback needs
    // to find the entry.
    map[key] = Request{0, url, life, &loader};
    auto done = std::make_shared<bool>(false);
    unsigned long ticket = loader.load(
        url, options,
        [key, url, life, done, apply, completion](
            ImagePtr image, const std::optional<NetError>& error, RemoteImageCache::Source source) {
            *done = true;
            // The apply step holds a bare view pointer, so nothing may touch it before this check.
            auto alive = life.lock();
            if (!alive)
                return;
            // A missing entry means the request was cancelled, another URL that it was replaced;
            // either way the picture and the completion are dropped.
            auto& map = requests();
            auto it = map.find(key);
            if (it == map.end() || it->second.url != url)
                return;
            it->second.ticket = 0;
            // On failure nothing is applied and the placeholder stays; the completion still hears
            // of it with a null image.
            if (image)
                apply(image);
            if (completion)
                completion(image, error, source);
        },
        [key, url, life, progress](long long received, long long expected) {
            auto alive = life.lock();
            auto& map = requests();
            auto it = map.find(key);
            if (alive && progress && it != map.end() && it->second.url == url)
                progress(received, expected);
        },
        cover);
    // If the answer came during load(), the ticket is already spent. Writing it now would mark a
    // finished load as running, or overwrite that of a request the completion started.
    if (!*done)
        if (auto it = map.find(key); it != map.end())
            it->second.ticket = ticket;
}

// What an image view does with its arrived picture.
std::function<void(const ImagePtr&)> showIn(ImageView& view)
{
    ImageView* target = &view;
    return [target](const ImagePtr& image) {
        target->setImage(image);
        target->setNeedsLayout();
    };
}

} // namespace

void RemoteImage::setImage(ImageView& view, const std::string& url, ImagePtr placeholder, unsigned options,
    Completion completion, RemoteImageLoader::Progress progress)
{
    // Set before start(): a picture delivered during the call would otherwise be covered by the
    // placeholder.
    view.setImage(placeholder);
    start(view, ImageSlot, url, options, std::move(completion), showIn(view), std::move(progress),
        RemoteImageLoader::sharedLoader(), coverPixelsOf(view, remoteScalesToBounds(view.contentMode())));
}

void RemoteImage::setImageWithLoader(RemoteImageLoader& loader, ImageView& view, const std::string& url,
    ImagePtr placeholder, unsigned options, Completion completion)
{
    view.setImage(placeholder);
    start(view, ImageSlot, url, options, std::move(completion), showIn(view), {}, loader,
        coverPixelsOf(view, remoteScalesToBounds(view.contentMode())));
}

void RemoteImage::setImage(Button& button, const std::string& url, unsigned state, ImagePtr placeholder,
    unsigned options, Completion completion)
{
    button.setImage(placeholder, state);
    Button* target = &button;
    // The state shares the key with the slot bits: state 1 gives 257 for the image and 513 for the
    // background, so they load independently. States must stay below 256. No cover size is passed,
    // so the whole picture is asked for.
    start(button, ButtonImage | state, url, options, std::move(completion),
        [target, state](const ImagePtr& image) { target->setImage(image, state); });
}

void RemoteImage::setBackgroundImage(Button& button, const std::string& url, unsigned state,
    ImagePtr placeholder, unsigned options, Completion completion)
{
    button.setBackgroundImage(placeholder, state);
    Button* target = &button;
    // A background is stretched over the button; its image shows at its own size.
    start(
        button, ButtonBackground | state, url, options, std::move(completion),
        [target, state](const ImagePtr& image) { target->setBackgroundImage(image, state); }, {},
        RemoteImageLoader::sharedLoader(), coverPixelsOf(button, true));
}

// Covers all slots of the view. With the entries erased, a late callback finds nothing and is
// dropped without calling its completion.
void RemoteImage::cancel(const View& view)
{
    auto& map = requests();
    for (auto it = map.begin(); it != map.end();) {
        if (it->first.first == &view) {
            it->second.loader->cancel(it->second.ticket);
            it = map.erase(it);
        } else {
            ++it;
        }
    }
}

std::string RemoteImage::url(const View& view)
{
    auto& map = requests();
    for (unsigned slot : {unsigned(ImageSlot)})
        if (auto it = map.find({&view, slot}); it != map.end() && !it->second.life.expired())
            return it->second.url;
    // Without an image view entry, the first live one in key order is returned, so a button's
    // images come before its backgrounds and lower states before higher.
    for (auto& [key, r] : map)
        if (key.first == &view && !r.life.expired())
            return r.url;
    return {};
}

} // namespace platform
