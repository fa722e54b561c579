#pragma once
// A button of a navigation bar or toolbar: a title, an image, a system item or
// a custom view, with an action.
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/WeakBind.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem {
    None,
    Done,
    Cancel,
    Edit,
    Save,
    Add,
    FlexibleSpace,
    FixedSpace,
    Compose,
    Reply,
    Action,
    Organize,
    Bookmarks,
    Search,
    Refresh,
    Stop,
    Camera,
    Trash,
    Play,
    Pause,
    Rewind,
    FastForward
};

class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem&)>;

    BarButtonItem() = default;
    static std::shared_ptr<BarButtonItem> withCustomView(View::Ptr view);
    static std::shared_ptr<BarButtonItem> withTitle(
        const std::string& title, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> withImage(ImagePtr image, BarButtonItemStyle style, Action action);
    static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, Action action);

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title) { title_ = title; }
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image) { image_ = std::move(image); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style) { style_ = style; }
    BarButtonSystemItem systemItem() const { return systemItem_; }
    const View::Ptr& customView() const { return customView_; }
    void setCustomView(View::Ptr view) { customView_ = std::move(view); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    double width() const { return width_; }
    void setWidth(double width) { width_ = width; }
    const std::optional<Color>& tintColor() const { return tint_; }
    void setTintColor(const Color& color) { tint_ = color; }

    void setAction(Action action) { action_ = std::move(action); }
    // Binds a method of a screen or view; runs only while the target lives.
    template<class T>
    void setTarget(T* target, void (T::*method)())
    {
        action_ = bindWeak(target, method);
    }
    bool hasAction() const { return static_cast<bool>(action_); }
    // What a tap on the item does (custom views handle their own taps).
    void trigger();

    // The title a system item shows.
    std::string displayTitle() const;

private:
    std::string title_;
    ImagePtr image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    BarButtonSystemItem systemItem_ = BarButtonSystemItem::None;
    View::Ptr customView_;
    bool enabled_ = true;
    int tag_ = 0;
    double width_ = 0;
    std::optional<Color> tint_;
    Action action_;
};

} // namespace platform
