/*
 * Turns drags on a scroll view into a refresh. The watcher passes moves and releases on:
 * dragMoved() compares the overscroll with kHeight and chooses Idle or Pulling, and dragEnded()
 * starts the refresh if the last move left Pulling. beginRefreshing() grows the inset on this
 * view's side and endRefreshing() takes the same amount back, so the two must stay paired. The
 * label's text follows from the state through setState().
 */
#include "platform/ui/PullRefreshView.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TouchInterceptor.h"

#include <algorithm>

namespace platform {

// Follows the fingers on the scroll view. The scroll view's own tracker runs
// first and may already have bounced the content back when a touch ends, so the
// release acts on the state the last move left.
class PullRefreshView::Watcher : public TouchInterceptor {
public:
    // The owner holds the watcher by shared_ptr, so the way back is a plain pointer guarded by the
    // life token; a shared one would form a cycle.
    explicit Watcher(PullRefreshView* owner) : owner_(owner), life_(owner->lifeToken()) { }
    void touchMoved(const Touch&) override
    {
        if (alive())
            owner_->dragMoved();
    }
    void touchEnded(const Touch&) override
    {
        if (alive())
            owner_->dragEnded();
    }
    // A cancelled touch counts as a release, so it too starts a refresh from Pulling.
    void touchCancelled(const Touch&) override
    {
        if (alive())
            owner_->dragEnded();
    }
    // Still the header or footer of the scroll view it watches.
    bool alive() const { return !life_.expired() && owner_->superview() == view(); }

private:
    PullRefreshView* owner_;
    std::weak_ptr<void> life_;
};

std::shared_ptr<PullRefreshView> PullRefreshView::attach(
    ScrollView& scrollView, Kind kind, std::function<void()> action)
{
    if (auto old = of(scrollView, kind)) {
        // Must come before the removal: the inset is given back through scrollView(), which is
        // null once the view has no superview.
        old->endRefreshing();
        scrollView.removeTouchInterceptor(old->watcher_.get());
        old->removeFromSuperview();
    }
    auto view = std::make_shared<PullRefreshView>(kind);
    view->setAction(std::move(action));
    scrollView.addSubview(view);
    scrollView.addTouchInterceptor(view->watcher_);
    view->layoutSubviews();
    return view;
}

std::shared_ptr<PullRefreshView> PullRefreshView::of(const ScrollView& scrollView, Kind kind)
{
    for (auto& v : scrollView.subviews())
        if (auto r = std::dynamic_pointer_cast<PullRefreshView>(v); r && r->kind_ == kind)
            return r;
    return nullptr;
}

PullRefreshView::PullRefreshView(Kind kind)
    : kind_(kind),
      pull_(kind == Kind::Header ? "下拉刷新" : "上拉加载更多"),
      release_(kind == Kind::Header ? "松开刷新" : "松开加载更多"),
      busy_(kind == Kind::Header ? "正在刷新" : "正在加载"),
      label_(std::make_shared<Label>()),
      watcher_(std::make_shared<Watcher>(this))
{
    setAutoresizingMask(Autoresizing::FlexibleWidth);
    label_->setFont(Font::systemFont(14));
    label_->setTextColor(Color::gray());
    label_->setTextAlignment(TextAlignment::Center);
    label_->setText(pull_);
    addSubview(label_);
}

PullRefreshView::~PullRefreshView() = default;

ScrollView* PullRefreshView::scrollView() const
{
    return dynamic_cast<ScrollView*>(superview());
}

void PullRefreshView::setTexts(std::string pull, std::string release, std::string busy)
{
    pull_ = std::move(pull);
    release_ = std::move(release);
    busy_ = std::move(busy);
    // Sets the same state again so that the label picks up the new text.
    setState(state_);
}

std::string PullRefreshView::text() const
{
    return label_->text();
}

// How far the content is pulled beyond its edge on this view's side.
double PullRefreshView::overscroll() const
{
    ScrollView* scroll = scrollView();
    if (!scroll)
        return 0;
    EdgeInsets inset = scroll->contentInset();
    double y = scroll->contentOffset().y;
    // With no top inset, an offset of -60 gives 60, which passes the 54 needed.
    if (kind_ == Kind::Header)
        return -(y + inset.top);
    double height = scroll->bounds().height();
    // Content shorter than the view ends at the view's lower edge, so resting gives 0: height 480,
    // top inset 64 and offset -64 give -64 + 480 - 416. For content 1000 high without insets,
    // offset 580 gives 60.
    double end = std::max(scroll->contentSize().height + inset.bottom, height - inset.top);
    return y + height - end;
}

void PullRefreshView::dragMoved()
{
    if (state_ == State::Refreshing || isHidden())
        return;
    // Repeated on each move so that a footer follows a content size changed since the last layout.
    layoutSubviews();
    setState(overscroll() > kHeight ? State::Pulling : State::Idle);
}

void PullRefreshView::dragEnded()
{
    if (state_ == State::Pulling)
        beginRefreshing();
}

void PullRefreshView::beginRefreshing()
{
    if (state_ == State::Refreshing)
        return;
    // Set before the action runs, so a nested beginRefreshing() returns at once and the action may
    // call endRefreshing() itself.
    setState(State::Refreshing);
    layoutSubviews();
    if (ScrollView* scroll = scrollView()) {
        EdgeInsets inset = scroll->contentInset();
        if (kind_ == Kind::Header) {
            inset.top += kHeight;
            scroll->setContentInset(inset);
            // Animated, which also stops the bounce the release started.
            scroll->setContentOffset(Point{scroll->contentOffset().x, -inset.top}, true);
        } else {
            inset.bottom += kHeight;
            scroll->setContentInset(inset);
        }
    }
    // The action may detach this view; the reference keeps it alive until the call returns.
    auto keep = sharedView();
    if (action_)
        action_();
}

void PullRefreshView::endRefreshing()
{
    if (state_ != State::Refreshing)
        return;
    setState(State::Idle);
    if (ScrollView* scroll = scrollView()) {
        EdgeInsets inset = scroll->contentInset();
        if (kind_ == Kind::Header) {
            inset.top -= kHeight;
            scroll->setContentInset(inset);
            // Scrolls back only if the offset now lies above the edge: -54 returns to 0, while a
            // user who has scrolled down to 300 stays there.
            if (scroll->contentOffset().y < -inset.top)
                scroll->setContentOffset(Point{scroll->contentOffset().x, -inset.top}, true);
        } else {
            inset.bottom -= kHeight;
            scroll->setContentInset(inset);
        }
    }
}

void PullRefreshView::setState(State state)
{
    state_ = state;
    label_->setText(state == State::Idle ? pull_ : state == State::Pulling ? release_ : busy_);
}

void PullRefreshView::layoutSubviews()
{
    if (ScrollView* scroll = scrollView()) {
        double width = scroll->bounds().width();
        // A header sits just above the content's origin, a footer right below the content.
        double y = kind_ == Kind::Header ? -kHeight : std::max(scroll->contentSize().height, 0.0);
        setFrame(Rect(0, y, width, kHeight));
    }
    label_->setFrame(bounds());
}

} // namespace platform
