/*
 * Shows a search box and passes its outcome on in two steps. The keyboard's search key and the
 * button meet in searchButtonClicked, while the bar's cancel button goes to cancel. Both ways
 * first post the same notification and then, after kHandOverDelay, call the delegate through
 * searchFinish or searchCancel.
 */
#include "resources/ResoureSearchView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace hs {

using namespace platform;

// The way to obtain a usable view: the constructor alone leaves search_ and the delegate unset,
// and the delayed calls need the view to be owned by a shared_ptr.
std::shared_ptr<ResoureSearchView> ResoureSearchView::create(
    const std::string&, std::weak_ptr<ResourceSearchDelegate> delegate)
{
    auto view = std::make_shared<ResoureSearchView>(Screen::mainScreen().bounds());
    view->delegate_ = std::move(delegate);
    view->build();
    return view;
}

ResoureSearchView::ResoureSearchView(const Rect& frame) : View(frame) { }

void ResoureSearchView::build()
{
    setBackgroundColor(Color(0.94, 0.94, 0.94, 1));
    search_ = std::make_shared<SearchBar>(Rect(0, 0, bounds().width(), 44));
    search_->setPlaceholder("输入资源名称");
    search_->setDelegate(self_.as<SearchBarDelegate>(this));
    search_->setText("");
    search_->setShowsCancelButton(true);
    // The cancel button is asked for after it was switched on, and the bar may still return none.
    if (auto close = search_->cancelButton()) {
        close->setTitle(kCloseTitle);
        // The bar's 52 points hold the spaced-out title at 13 points.
        close->titleLabel()->setFont(Font::systemFont(13));
        close->setEnabled(true);
    }
    addSubview(search_);

    // Leaves 20 points on either side and below the 44-point bar: a width of 320 gives a button
    // 280 wide.
    searchButton_ = std::make_shared<Button>(Rect(20, 64, bounds().width() - 40, 40), ButtonType::Custom);
    searchButton_->setAccessibilityIdentifier("resource-search");
    searchButton_->setBackgroundColor(Color(0.2, 0.6, 0.86, 1));
    searchButton_->setTitle(kSearchTitle);
    searchButton_->setTitleColor(Color::white());
    searchButton_->titleLabel()->setFont(Font::boldSystemFont(17));
    searchButton_->layer().cornerRadius = 4;
    searchButton_->addTarget(this, &ResoureSearchView::searchButtonClicked, ControlEvent::TouchUpInside);
    addSubview(searchButton_);
}

bool ResoureSearchView::searchBarShouldBeginEditing(SearchBar&)
{
    Log::line("shouldBeginEditing");
    return true;
}

void ResoureSearchView::searchBarSearchButtonClicked(SearchBar&)
{
    // Uses search_ rather than the bar passed in, so the key and the button behave the same.
    searchButtonClicked();
}

void ResoureSearchView::searchBarCancelButtonClicked(SearchBar&)
{
    cancel();
}

void ResoureSearchView::searchButtonClicked()
{
    search_->resignFirstResponder();
    doSearch();
}

void ResoureSearchView::doSearch()
{
    NotificationCenter::defaultCenter().post(kFinishedNotification);
    // The screen closes first; the text goes on once it has begun to. The box
    // stays until then, as its hosting screen may be gone.
    RunLoop::main().postAfter(kHandOverDelay, [self = sharedAs<ResoureSearchView>()] { self->searchFinish(); });
}

// The text is read now, not at the tap, so a change made during the delay is handed over too. The
// locked pointer keeps the delegate alive for the length of the call.
void ResoureSearchView::searchFinish()
{
    if (auto receiver = delegate_.lock())
        receiver->search(search_->text());
}

// Posts the same notification as a search, so its observers cannot tell the two apart. Only the
// delegate call that follows does.
void ResoureSearchView::cancel()
{
    NotificationCenter::defaultCenter().post(kFinishedNotification);
    RunLoop::main().postAfter(kHandOverDelay, [self = sharedAs<ResoureSearchView>()] { self->searchCancel(); });
}

void ResoureSearchView::searchCancel()
{
    if (auto receiver = delegate_.lock())
        receiver->searchCancel();
}

} // namespace hs
