/*
 * Runs a pull-to-refresh header by hand from the table's scroll events. Dragging updates the label
 * and arrow, and letting go either starts a refresh, asks for more rows or does nothing.
 * isDragging_ and isLoading_ gate these steps, so a running refresh ignores further pulls.
 * startLoading() opens the header and calls refresh(); stopLoading() must follow to close it, and
 * stopLoadingComplete() then resets its contents.
 */
#include "screenkit/DragReloadTableViewController.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WeakBind.h"

#include <cmath>

namespace hs {

using namespace platform;

DragReloadTableViewController::DragReloadTableViewController(TableViewStyle style) : style_(style)
{
    // Set here and not in viewDidLoad, so texts a caller changes before the view loads are kept.
    setupStrings();
}

DragReloadTableViewController::~DragReloadTableViewController() = default;

void DragReloadTableViewController::setupStrings()
{
    textPull_ = kTextPull;
    textRelease_ = kTextRelease;
    textLoading_ = kTextLoading;
}

void DragReloadTableViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setHidesBottomBarWhenPushed(true);
    tableView_ = std::make_shared<TableView>(view()->bounds(), style_);
    tableView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    // A short list is still pulled down to reload.
    tableView_->setAlwaysBounceVertical(true);
    tableView_->setDataSource(sharedAs<DragReloadTableViewController>());
    tableView_->setDelegate(sharedAs<DragReloadTableViewController>());
    view()->addSubview(tableView_);
    // Comes after the table is created, because the header is attached only when tableView_
    // exists.
    addPullToRefreshHeader();
}

void DragReloadTableViewController::addPullToRefreshHeader()
{
    // Starts at y = -60 with a height of 60, so it ends exactly where the first row begins and is
    // out of sight at rest.
    refreshHeaderView_
        = std::make_shared<View>(Rect(0, -kRefreshHeaderHeight, kHeaderWidth, kRefreshHeaderHeight));
    refreshHeaderView_->setBackgroundColor(Color::clear());

    refreshLabel_ = std::make_shared<Label>(Rect(0, 0, kHeaderWidth, kRefreshHeaderHeight));
    refreshLabel_->setBackgroundColor(Color::clear());
    refreshLabel_->setFont(Font::boldSystemFont(12));
    refreshLabel_->setTextAlignment(TextAlignment::Center);

    refreshArrow_ = std::make_shared<ImageView>(Image::named("arrow.png"));
    refreshArrow_->setFrame(Rect(16, 8, 27, 44));
    refreshArrow_->setContentMode(ContentMode::Center);

    refreshSpinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    refreshSpinner_->setFrame(Rect(20, 20, 20, 20));
    // The spinner shares the left side with the arrow; it stays invisible until startLoading()
    // hides the arrow and starts it.
    refreshSpinner_->setHidesWhenStopped(true);

    refreshHeaderView_->addSubview(refreshLabel_);
    refreshHeaderView_->addSubview(refreshArrow_);
    refreshHeaderView_->addSubview(refreshSpinner_);
    if (tableView_)
        tableView_->addSubview(refreshHeaderView_);
}

void DragReloadTableViewController::setArrowTurned(bool turned)
{
    // A full turn looks the same as no turn: false gives the upright arrow, true the upside-down
    // one.
    if (refreshArrow_)
        refreshArrow_->setTransform(AffineTransform::rotation(turned ? M_PI : 2 * M_PI));
}

void DragReloadTableViewController::scrollViewWillBeginDragging(ScrollView&)
{
    // A drag begun during a refresh never sets isDragging_, so the header texts stay unchanged for
    // that whole drag, even if the refresh ends midway.
    if (isLoading_)
        return;
    isDragging_ = true;
}

void DragReloadTableViewController::scrollViewDidScroll(ScrollView& scrollView)
{
    if (isLoading_ || !isDragging_)
        return;
    const double y = scrollView.contentOffset().y;
    // Zero or more is ordinary scrolling in the list; the header only shows at negative offsets.
    if (y >= 0)
        return;
    auto label = refreshLabel_;
    // With the height of 60, an offset of -40 keeps the pull text and upright arrow, while -61
    // shows the release text and turns the arrow.
    const bool beyond = y < -kRefreshHeaderHeight;
    const std::string text = beyond ? textRelease_ : textPull_;
    View::animate(0.2, [this, label, text, beyond] {
        if (label)
            label->setText(text);
        setArrowTurned(beyond);
    });
}

void DragReloadTableViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool)
{
    if (isLoading_)
        return;
    isDragging_ = false;
    const double y = scrollView.contentOffset().y;
    // For content 1000 high in a table 500 high, letting go at -70 refreshes, at 300 does nothing,
    // and at 520 (above 1000 - 500) asks for more.
    if (y <= -kRefreshHeaderHeight) {
        startLoading();
        // The arrow is hidden by now; turning it back means it is upright when the header next
        // shows it.
        setArrowTurned(false);
    } else if (y > scrollView.contentSize().height - scrollView.bounds().height()) {
        triggerLoadMore();
    }
}

void DragReloadTableViewController::startLoading()
{
    // Set before the inset changes, so scroll events caused by the opening header are ignored.
    isLoading_ = true;
    View::animate(kLoadingAnimationDuration, [this] {
        // The top inset equals the header's height and holds it open after the finger has left.
        if (tableView_)
            tableView_->setContentInset(EdgeInsets{kRefreshHeaderHeight, 0, 0, 0});
        if (refreshLabel_)
            refreshLabel_->setText(textLoading_);
        if (refreshArrow_)
            refreshArrow_->setHidden(true);
        if (refreshSpinner_)
            refreshSpinner_->startAnimating();
    });
    // Called last, so an override that finishes at once and calls stopLoading() finds the loading
    // state already in place.
    refresh();
}

void DragReloadTableViewController::stopLoading()
{
    // Cleared before the closing animation, so a new pull is accepted during its 0.3 seconds;
    // stopLoadingComplete() checks the flag again for that case.
    isLoading_ = false;
    // The end of the animation may come after this screen went.
    View::animate(
        kLoadingAnimationDuration,
        [this] {
            if (tableView_)
                tableView_->setContentInset(EdgeInsets{0, 0, 0, 0});
        },
        bindWeak(this, &DragReloadTableViewController::stopLoadingComplete));
}

void DragReloadTableViewController::stopLoadingComplete(bool)
{
    // A refresh that began while the header was closing keeps its loading state.
    if (isLoading_)
        return;
    if (refreshLabel_)
        refreshLabel_->setText(textPull_);
    if (refreshArrow_)
        refreshArrow_->setHidden(false);
    if (refreshSpinner_)
        refreshSpinner_->stopAnimating();
}

void DragReloadTableViewController::refresh()
{
    // Bound weakly, since the screen may be gone when the two seconds are over. An override
    // replaces this timer and has to call stopLoading() itself.
    afterDelay(kDefaultRefreshSeconds, bindWeak(this, &DragReloadTableViewController::stopLoading));
}

TableViewCell::Ptr DragReloadTableViewController::cellForRowAtIndexPath(TableView&, const IndexPath&)
{
    // A blank cell to satisfy the data source; with the default count of zero rows there is none
    // to fill.
    return std::make_shared<TableViewCell>();
}

} // namespace hs
