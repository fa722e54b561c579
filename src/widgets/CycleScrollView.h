#pragma once
// A pager through a fixed list of pictures without end: after the last comes
// the first again. Only three pages exist (previous, current, next); after
// every page turn the pager re-centres on the middle one. The delegate hears
// the current page (1-based) on every scroll and on every tap.
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class GestureRecognizer;
}

namespace hs {

class CycleScrollView;

class CycleScrollViewDelegate {
public:
    virtual ~CycleScrollViewDelegate() = default;
    virtual void cycleScrollViewDelegateDidScrollImageView(CycleScrollView&, int32_t /*page*/) { }
    virtual void cycleScrollViewDelegateDidSelectImageView(CycleScrollView&, int32_t /*page*/) { }
};

class CycleScrollView : public platform::View, public platform::ScrollViewDelegate {
public:
    static constexpr int32_t kHorizontal = 1;
    static constexpr int32_t kVertical = 0;

    // Needs at least one picture.
    static std::shared_ptr<CycleScrollView> create(
        const platform::Rect& frame, int32_t direction, std::vector<platform::ImagePtr> pictures);
    CycleScrollView(const platform::Rect& frame, int32_t direction, std::vector<platform::ImagePtr> pictures);

    void setDelegate(std::weak_ptr<CycleScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    int32_t curPage() const { return curPage_; }
    int32_t totalPage() const { return totalPage_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    // The pictures on the three pages: previous, current, next.
    const std::vector<platform::ImagePtr>& curImages() const { return curImages_; }

    int32_t validPageValue(int32_t value) const;

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& scrollView) override;

private:
    void refreshScrollView();
    void handleTap(platform::GestureRecognizer& recognizer);
    platform::Point middleOffset() const;

    std::shared_ptr<platform::ScrollView> scrollView_;
    int32_t totalPage_ = 0;
    int32_t curPage_ = 1;
    platform::Rect scrollFrame_;
    int32_t scrollDirection_ = kHorizontal;
    std::vector<platform::ImagePtr> imagesArray_;
    std::vector<platform::ImagePtr> curImages_;
    std::weak_ptr<CycleScrollViewDelegate> delegate_;
};

} // namespace hs
