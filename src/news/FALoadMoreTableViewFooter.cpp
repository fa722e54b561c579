#include "news/FALoadMoreTableViewFooter.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace hs {

using namespace platform;

std::shared_ptr<FALoadMoreTableViewFooter> FALoadMoreTableViewFooter::setupTableView(
    const std::shared_ptr<TableView>& table)
{
    auto footer = std::make_shared<FALoadMoreTableViewFooter>(table);
    if (table)
        table->setTableFooterView(footer);
    return footer;
}

FALoadMoreTableViewFooter::FALoadMoreTableViewFooter(const std::shared_ptr<TableView>& table)
    : FALoadMoreTableViewFooter(Rect(0, 0, kWidth, kHeight))
{
    tableView_ = table;
}

FALoadMoreTableViewFooter::FALoadMoreTableViewFooter(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::clear());
    indicator_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    indicator_->setHidesWhenStopped(true);
    indicator_->setCenter(Point(48, 30));
    addSubview(indicator_);
    messageLabel_ = std::make_shared<Label>(bounds());
    messageLabel_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    messageLabel_->setText(kLoadingText);
    messageLabel_->setTextColor(Color::black());
    messageLabel_->setFont(Font::systemFont(15));
    messageLabel_->setTextAlignment(TextAlignment::Center);
    messageLabel_->setBackgroundColor(Color::clear());
    messageLabel_->setHidden(true);
    addSubview(messageLabel_);
}

FALoadMoreTableViewFooter::~FALoadMoreTableViewFooter() = default;

void FALoadMoreTableViewFooter::setEnable(bool enable)
{
    enable_ = enable;
    if (!enable)
        setAnimating(false);
}

void FALoadMoreTableViewFooter::setAnimating(bool on)
{
    animating_ = on;
    if (on)
        indicator_->startAnimating();
    else
        indicator_->stopAnimating();
    messageLabel_->setHidden(!on);
}

bool FALoadMoreTableViewFooter::needLoadMore()
{
    if (!enable_)
        return false;
    const auto table = tableView_.lock();
    if (!table)
        return false;
    // Anywhere within loadMorePoint of the end is the zone, the end itself and
    // a pull beyond it too: a quick drag or a fling crosses the last points
    // between two scroll events, and a list resting at its end is pulled from
    // there. A band short of the end missed all three, and no page came. Only the
    // person's scrolling (a drag, or the glide that follows one) reaches it: the
    // program placing or reloading the list does not. A list shorter than its
    // table is pulled up past its end without there being anything below.
    const double offset = table->contentOffset().y;
    const double height = table->bounds().height();
    const double left = table->contentSize().height - (offset + height);
    const bool byThePerson = table->isDragging() || table->isDecelerating();
    const bool overflows = table->contentSize().height > height;
    const bool inZone = byThePerson && overflows && offset > 0 && left < loadMorePoint_;
    if (inZone != animating_)
        setAnimating(inZone);
    return inZone;
}

} // namespace hs
