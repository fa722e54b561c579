#pragma once
// A footer that its owner places below the last row of a table: pulled up 65
// points beyond the end and let go, it tells its delegate to load the next
// page, shows "加载中..." with a spinner and holds itself in view through the
// table's bottom inset until the owner reports the page arrived. It does not
// watch the table: the owner forwards three scroll events and positions it.
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class ActivityIndicatorView;
class ImageView;
class Label;
class ScrollView;
} // namespace platform

namespace hs {

class LoadMoreFooterView;

class LoadMoreFooterViewDelegate {
public:
    virtual ~LoadMoreFooterViewDelegate() = default;
    virtual void loadMoreFooterDidTriggerLoadMore(LoadMoreFooterView&) { }
};

class LoadMoreFooterView : public platform::View {
public:
    enum State { Pulling = 0, Normal = 1, Loading = 2, NoMoreData = 3 };

    static constexpr double kTriggerDistance = 65;
    static constexpr double kLoadingInset = 60;
    static constexpr double kOpenDuration = 0.2;
    static constexpr double kCloseDuration = 0.3;
    static constexpr const char* kPullingText = "松开开始加载...";
    static constexpr const char* kNormalText = "上拉加载更多...";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kNoMoreDataText = "没有更多数据了";

    explicit LoadMoreFooterView(const platform::Rect& frame);
    ~LoadMoreFooterView() override;

    // Each may be nothing: RGB 226, 231, 237; grey 166/255; "blueArrow.png".
    void setBackgroundColor(
        const platform::Color* background, const platform::Color* textColor, platform::ImagePtr arrowImage);
    using platform::View::setBackgroundColor;

    int state() const { return state_; }
    void setState(int state);
    bool isLoading() const { return isLoading_; }

    // Not owned.
    void setDelegate(std::weak_ptr<LoadMoreFooterViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<LoadMoreFooterViewDelegate> delegate() const { return delegate_.lock(); }

    void loadMoreScrollViewDidScroll(platform::ScrollView& scrollView);
    void loadMoreScrollViewDidEndDragging(platform::ScrollView& scrollView);
    void loadMoreScrollViewDataSourceDidFinishedLoading(platform::ScrollView& scrollView);
    void startAnimatingWithScrollView(platform::ScrollView& scrollView);

    // How far the content's end (or resting place) lies below the bottom edge;
    // negative while pulled up beyond it.
    static double scrollViewOffsetFromBottom(const platform::ScrollView& scrollView);
    // The empty space below content shorter than the table.
    static double visibleTableHeightDiffWithBoundsHeight(const platform::ScrollView& scrollView);

    const std::shared_ptr<platform::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<platform::ImageView>& arrowImage() const { return arrowImage_; }
    const std::shared_ptr<platform::ActivityIndicatorView>& activityView() const { return activityView_; }

private:
    static void setBottomInset(platform::ScrollView& scrollView, double bottom);

    std::weak_ptr<LoadMoreFooterViewDelegate> delegate_;
    int state_ = Normal;
    std::shared_ptr<platform::Label> statusLabel_;
    // The arrow stays hidden in every state.
    std::shared_ptr<platform::ImageView> arrowImage_;
    std::shared_ptr<platform::ActivityIndicatorView> activityView_;
    bool isLoading_ = false;
};

} // namespace hs
