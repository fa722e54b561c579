#pragma once
// A banner that pages sideways through pictures (bundle image names or
// "http://" addresses), wrapping from the last to the first and back, with a
// translucent band at the bottom holding the title and the page dots. The
// delegate hears which picture was tapped, as its position in the given list.
#include "platform/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class GestureRecognizer;
class Label;
class PageControl;
} // namespace platform

namespace hs {

class EScrollerViewDelegate {
public:
    virtual ~EScrollerViewDelegate() = default;
    virtual void EScrollerViewDidClicked(unsigned /*index*/) { }
};

class EScrollerView : public platform::View, public platform::ScrollViewDelegate {
public:
    static constexpr double kBandHeight = 33;

    // The titles are empty (none) or one per picture, in the same order.
    static std::shared_ptr<EScrollerView> create(
        const platform::Rect& frame, std::vector<std::string> images, std::vector<std::string> titles = {});
    EScrollerView(
        const platform::Rect& frame, std::vector<std::string> images, std::vector<std::string> titles);

    void setDelegate(std::weak_ptr<EScrollerViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<platform::Label>& noteTitle() const { return noteTitle_; }
    const std::vector<std::string>& imageArray() const { return imageArray_; }
    int32_t currentPageIndex() const { return currentPageIndex_; }

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

private:
    void imagePressed(platform::GestureRecognizer& recognizer);

    platform::Rect viewSize_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::vector<std::string> imageArray_;
    std::vector<std::string> titleArray_;
    std::shared_ptr<platform::PageControl> pageControl_;
    int32_t currentPageIndex_ = 0;
    std::shared_ptr<platform::Label> noteTitle_;
    std::weak_ptr<EScrollerViewDelegate> delegate_;
};

} // namespace hs
