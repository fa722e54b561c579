#pragma once
// A tile of the news home's grid: the topic's picture with its caption along
// the bottom (the add tile shows its picture alone).
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
class LongPressGestureRecognizer;
} // namespace platform

namespace hs {

class ZXTile : public platform::View {
public:
    explicit ZXTile(const platform::Rect& frame);

    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    // The long press the home attached (nothing until it did).
    std::shared_ptr<platform::LongPressGestureRecognizer> longPressGesture() const
    {
        return longPress_.lock();
    }
    void setLongPressGesture(const std::shared_ptr<platform::LongPressGestureRecognizer>& press)
    {
        longPress_ = press;
    }

private:
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::LongPressGestureRecognizer> longPress_;
};

} // namespace hs
