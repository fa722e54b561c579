#pragma once
// The topic list's load-more footer: once enabled, it tells its owner that the
// next page is wanted whenever the person's scrolling (a drag, or the glide
// after one) has brought the table (offset above 0) to within `loadMorePoint`
// points of its end, at its end or pulled beyond it, showing a spinner and
// "正在加载" while the table is in that zone. The program's own scrolling never
// asks, nor does a list shorter than its table. The owner asks `needLoadMore` at
// each scroll and not while its page is on its way.
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class ActivityIndicatorView;
class Label;
class TableView;
} // namespace platform

namespace hs {

class FALoadMoreTableViewFooter : public platform::View {
public:
    static constexpr const char* kLoadingText = "正在加载";
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 60;
    // On a phone; the program runs as one.
    static constexpr double kPhoneLoadMorePoint = 200;

    // A footer watching `table`, made its footer view.
    static std::shared_ptr<FALoadMoreTableViewFooter> setupTableView(
        const std::shared_ptr<platform::TableView>& table);

    explicit FALoadMoreTableViewFooter(const std::shared_ptr<platform::TableView>& table);
    explicit FALoadMoreTableViewFooter(const platform::Rect& frame);
    ~FALoadMoreTableViewFooter() override;

    bool enable() const { return enable_; }
    // Off also stops the spinner and hides the text.
    void setEnable(bool enable);
    double loadMorePoint() const { return loadMorePoint_; }
    void setLoadMorePoint(double points) { loadMorePoint_ = points; }
    std::shared_ptr<platform::TableView> tableView() const { return tableView_.lock(); }
    void setTableView(const std::shared_ptr<platform::TableView>& table) { tableView_ = table; }
    const std::shared_ptr<platform::ActivityIndicatorView>& indicator() const { return indicator_; }
    const std::shared_ptr<platform::Label>& messageLabel() const { return messageLabel_; }
    bool isAnimating() const { return animating_; }

    // Whether the person's scrolling has the table in the load-more zone;
    // entering or leaving it starts or stops the spinner and the text.
    bool needLoadMore();

private:
    void setAnimating(bool on);

    std::weak_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::ActivityIndicatorView> indicator_;
    std::shared_ptr<platform::Label> messageLabel_;
    double loadMorePoint_ = kPhoneLoadMorePoint;
    bool enable_ = false;
    bool animating_ = false;
};

} // namespace hs
