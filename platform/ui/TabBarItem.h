/*
 * Holds what one tab shows and tells a single listener when it changes. The setters for title,
 * images, badge and enabled state store the new value first and then call changed(), so a handler
 * that reads the item back sees the new state. Setting an equal value notifies as well.
 */
#pragma once
// One tab: title, images and badge text.
#include "platform/ui/Image.h"

#include <functional>
#include <string>

namespace platform {

class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, ImagePtr image, int tag = 0)
        : title_(std::move(title)), image_(std::move(image)), tag_(tag)
    {
    }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title)
    {
        title_ = title;
        changed();
    }
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image)
    {
        image_ = std::move(image);
        changed();
    }
    const ImagePtr& selectedImage() const { return selectedImage_; }
    void setSelectedImage(ImagePtr image)
    {
        selectedImage_ = std::move(image);
        changed();
    }
    // Empty: no badge.
    const std::string& badgeValue() const { return badge_; }
    void setBadgeValue(const std::string& badge)
    {
        badge_ = badge;
        changed();
    }
    int tag() const { return tag_; }
    // Stores the tag without calling changed(), so the listener is not told.
    void setTag(int tag) { tag_ = tag; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled)
    {
        enabled_ = enabled;
        changed();
    }

    // The tab bar that shows this item listens here.
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

private:
    void changed()
    {
        // The handler is empty until setChangeHandler() is given one, and calling an empty
        // std::function throws.
        if (onChange_)
            onChange_();
    }
    std::string title_;
    ImagePtr image_;
    ImagePtr selectedImage_;
    std::string badge_;
    int tag_ = 0;
    bool enabled_ = true;
    std::function<void()> onChange_;
};

} // namespace platform
