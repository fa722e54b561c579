#pragma once
// A table screen with a pull-down header above its first row: pulled 60 points
// or more and let go, it opens, shows the loading text and calls refresh();
// let go while pulled up beyond the last row, it calls triggerLoadMore(). It
// holds no data: subclasses serve the table and override the two hooks, and
// call stopLoading() when their reload has ended. Subclasses that override
// viewDidLoad or the three scroll events call these first.
#include "screenkit/HuoDongBaseVC.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

namespace platform {
class ActivityIndicatorView;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class DragReloadTableViewController : public HuoDongBaseVC,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
public:
    // Height of the header, and the pull that starts a refresh.
    static constexpr double kRefreshHeaderHeight = 60;
    static constexpr double kHeaderWidth = 320;
    static constexpr double kLoadingAnimationDuration = 0.3;
    // The default refresh() closes the header again after this long.
    static constexpr double kDefaultRefreshSeconds = 2.0;
    static constexpr const char* kTextPull = "下拉加载新数据...";
    static constexpr const char* kTextRelease = "放开后加载数据...";
    static constexpr const char* kTextLoading = "加载...";

    explicit DragReloadTableViewController(platform::TableViewStyle style = platform::TableViewStyle::Plain);
    ~DragReloadTableViewController() override;

    void viewDidLoad() override;

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    // The three default texts.
    void setupStrings();
    void addPullToRefreshHeader();

    const platform::View::Ptr& refreshHeaderView() const { return refreshHeaderView_; }
    void setRefreshHeaderView(platform::View::Ptr view) { refreshHeaderView_ = std::move(view); }
    const std::shared_ptr<platform::Label>& refreshLabel() const { return refreshLabel_; }
    void setRefreshLabel(std::shared_ptr<platform::Label> label) { refreshLabel_ = std::move(label); }
    const std::shared_ptr<platform::ImageView>& refreshArrow() const { return refreshArrow_; }
    void setRefreshArrow(std::shared_ptr<platform::ImageView> arrow) { refreshArrow_ = std::move(arrow); }
    const std::shared_ptr<platform::ActivityIndicatorView>& refreshSpinner() const { return refreshSpinner_; }
    void setRefreshSpinner(std::shared_ptr<platform::ActivityIndicatorView> spinner)
    {
        refreshSpinner_ = std::move(spinner);
    }
    const std::string& textPull() const { return textPull_; }
    void setTextPull(const std::string& text) { textPull_ = text; }
    const std::string& textRelease() const { return textRelease_; }
    void setTextRelease(const std::string& text) { textRelease_ = text; }
    const std::string& textLoading() const { return textLoading_; }
    void setTextLoading(const std::string& text) { textLoading_ = text; }

    // The user drags and no refresh runs (the isDragging flag).
    bool dragging() const { return isDragging_; }
    // A refresh runs and the header is held open (the isLoading flag).
    bool loading() const { return isLoading_; }

    // Opens the header, shows the loading state and calls refresh() (again,
    // when one runs already).
    void startLoading();
    // Closes the header (every content inset back to zero).
    void stopLoading();
    // End of the closing animation: the header's contents back to rest.
    void stopLoadingComplete(bool finished);

    // Reloads the list; the default closes the header again after two seconds.
    virtual void refresh();
    // The list was let go below its end; the default does nothing.
    virtual void triggerLoadMore() { }

    // --- scroll events of the table
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool decelerate) override;

    // --- an empty table until a subclass serves it
    int numberOfRowsInSection(platform::TableView&, int) override { return 0; }
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView&, const platform::IndexPath&) override;

private:
    void setArrowTurned(bool turned);

    platform::TableViewStyle style_;
    std::shared_ptr<platform::TableView> tableView_;
    platform::View::Ptr refreshHeaderView_;
    std::shared_ptr<platform::Label> refreshLabel_;
    std::shared_ptr<platform::ImageView> refreshArrow_;
    std::shared_ptr<platform::ActivityIndicatorView> refreshSpinner_;
    bool isDragging_ = false;
    bool isLoading_ = false;
    std::string textPull_;
    std::string textRelease_;
    std::string textLoading_;
};

} // namespace hs
