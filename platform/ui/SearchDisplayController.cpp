/*
 * Switches a search on and off over a view controller's view and relays the bar's calls to the
 * delegate the bar had before. Beginning to edit activates the search, text changes show or hide
 * the results table, and a cancel tap or a touch on the dimming view ends it through setActive.
 * The dimming view and the table are made when first needed, then kept and reused. Objects must be
 * owned by a shared pointer, as make arranges, because setActive and textDidChange call
 * shared_from_this.
 */
#include "platform/ui/SearchDisplayController.h"

#include "platform/ui/Control.h"
#include "platform/ui/ViewController.h"

namespace platform {

std::shared_ptr<SearchDisplayController> SearchDisplayController::make(
    const std::shared_ptr<SearchBar>& searchBar, ViewController& contentsController)
{
    auto display = std::make_shared<SearchDisplayController>(searchBar, contentsController);
    // Must follow construction: the constructor saves the bar's current delegate, and if that were
    // already this display, each call would be forwarded to itself without end. The bar holds the
    // display weakly, so the caller has to keep the returned pointer.
    searchBar->setDelegate(display);
    return display;
}

SearchDisplayController::SearchDisplayController(
    const std::shared_ptr<SearchBar>& searchBar, ViewController& contentsController)
    : bar_(searchBar),
      contents_(&contentsController),
      contentsLife_(contentsController.lifeToken()),
      barDelegate_(searchBar->delegate())
{
}

SearchDisplayController::~SearchDisplayController()
{
    // The search may still be active here, with either view still inside the content view.
    if (results_)
        results_->removeFromSuperview();
    if (dimming_)
        dimming_->removeFromSuperview();
}

void SearchDisplayController::setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    // Remembered as well as passed on, so a source set before the table exists reaches it when it
    // is made.
    resultsDataSource_ = dataSource;
    if (results_)
        results_->setDataSource(std::move(dataSource));
}

void SearchDisplayController::setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    resultsDelegate_ = delegate;
    if (results_)
        results_->setDelegate(std::move(delegate));
}

const std::shared_ptr<TableView>& SearchDisplayController::searchResultsTableView()
{
    if (!results_) {
        results_ = std::make_shared<TableView>();
        results_->setDataSource(resultsDataSource_);
        results_->setDelegate(resultsDelegate_);
        results_->setBackgroundColor(Color::white());
        // Hidden and without a superview until showResults places it, so asking for the table
        // early does not count as showing results.
        results_->setHidden(true);
    }
    return results_;
}

Rect SearchDisplayController::areaBelowBar() const
{
    View& content = *contents_->view();
    // The bar may sit in another view, so its rectangle is converted first. A bar at y 64 and 44
    // high in a content view 480 high gives top 108 and height 372. The clamps keep top and height
    // from going negative.
    const Rect barRect = bar_->convertRectToView(bar_->bounds(), &content);
    const double top = std::max(0.0, barRect.y() + barRect.height());
    return Rect(0, top, content.bounds().width(), std::max(0.0, content.bounds().height() - top));
}

bool SearchDisplayController::isShowingResults() const
{
    return results_ && !results_->isHidden() && results_->superview();
}

void SearchDisplayController::setActive(bool active, bool)
{
    // Repeated calls stop here, which also ends the loop from becomeFirstResponder through
    // searchBarTextDidBeginEditing back to this method. Once the contents' life token has expired,
    // contents_ must not be used.
    if (active == active_ || contentsLife_.expired())
        return;
    // A delegate call below may release the last owner of this display.
    auto keep = shared_from_this();
    auto delegate = delegate_.lock();
    View& content = *contents_->view();
    if (active) {
        if (delegate)
            delegate->searchDisplayControllerWillBeginSearch(*this);
        // Set before the bar takes the keyboard, so that the begin-editing call finds the search
        // already active.
        active_ = true;
        if (!dimming_) {
            dimming_ = std::make_shared<Control>();
            dimming_->setBackgroundColor(Color(0, 0, 0, 0.4));
            // Weak, because this display owns dimming_ and a shared capture would keep both alive
            // for good.
            std::weak_ptr<SearchDisplayController> weak = weak_from_this();
            static_cast<Control&>(*dimming_).addAction(ControlEvent::TouchUpInside, [weak](Control&) {
                if (auto d = weak.lock())
                    d->setActive(false, true);
            });
        }
        dimming_->setFrame(areaBelowBar());
        content.addSubview(dimming_);
        bar_->setShowsCancelButton(true, true);
        bar_->becomeFirstResponder();
        // Text already in the bar brings up the table at once; it is added after the dimming view
        // and so lies over it.
        showResults(!bar_->text().empty());
        if (delegate)
            delegate->searchDisplayControllerDidBeginSearch(*this);
    } else {
        if (delegate)
            delegate->searchDisplayControllerWillEndSearch(*this);
        // Cleared before the text is emptied, so a text change reported from here on is forwarded
        // but no longer touches the table.
        active_ = false;
        showResults(false);
        if (dimming_)
            dimming_->removeFromSuperview();
        bar_->setText("");
        bar_->setShowsCancelButton(false, true);
        bar_->resignFirstResponder();
        if (delegate)
            delegate->searchDisplayControllerDidEndSearch(*this);
    }
}

void SearchDisplayController::showResults(bool show)
{
    auto delegate = delegate_.lock();
    if (show) {
        auto& table = searchResultsTableView();
        // Read before the table is unhidden, so the delegate hears of the change from hidden to
        // shown, not of each further letter typed.
        const bool wasShown = isShowingResults();
        table->setFrame(areaBelowBar());
        if (table->superview() != contents_->view().get())
            contents_->view()->addSubview(table);
        table->setHidden(false);
        if (!wasShown && delegate)
            delegate->didShowSearchResultsTableView(*this, *table);
    } else if (isShowingResults()) {
        // Told while the table is still in place and visible.
        if (delegate)
            delegate->willHideSearchResultsTableView(*this, *results_);
        results_->setHidden(true);
        results_->removeFromSuperview();
    }
}

bool SearchDisplayController::searchBarShouldBeginEditing(SearchBar& bar)
{
    auto d = barDelegate_.lock();
    return !d || d->searchBarShouldBeginEditing(bar);
}

void SearchDisplayController::searchBarTextDidBeginEditing(SearchBar& bar)
{
    if (auto d = barDelegate_.lock())
        d->searchBarTextDidBeginEditing(bar);
    setActive(true, true);
}

bool SearchDisplayController::searchBarShouldEndEditing(SearchBar& bar)
{
    auto d = barDelegate_.lock();
    return !d || d->searchBarShouldEndEditing(bar);
}

// Losing the keyboard does not end the search, so results stay up after the Search key.
void SearchDisplayController::searchBarTextDidEndEditing(SearchBar& bar)
{
    if (auto d = barDelegate_.lock())
        d->searchBarTextDidEndEditing(bar);
}

void SearchDisplayController::textDidChange(SearchBar& bar, const std::string& searchText)
{
    auto keep = shared_from_this();
    if (auto d = barDelegate_.lock())
        d->textDidChange(bar, searchText);
    if (!active_)
        return;
    auto delegate = delegate_.lock();
    // Asked before the table is shown or reloaded, so the delegate can prepare its results here
    // for the reload to read.
    const bool reload = !delegate || delegate->shouldReloadTableForSearchString(*this, searchText);
    showResults(!searchText.empty());
    // The table may not exist yet if the text has been empty so far.
    if (reload && results_)
        results_->reloadData();
}

bool SearchDisplayController::shouldChangeTextInRange(
    SearchBar& bar, Utf16Range range, const std::string& text)
{
    auto d = barDelegate_.lock();
    return !d || d->shouldChangeTextInRange(bar, range, text);
}

void SearchDisplayController::searchBarSearchButtonClicked(SearchBar& bar)
{
    if (auto d = barDelegate_.lock())
        d->searchBarSearchButtonClicked(bar);
    bar_->resignFirstResponder();
}

void SearchDisplayController::searchBarCancelButtonClicked(SearchBar& bar)
{
    auto keep = shared_from_this();
    // The earlier delegate hears of the cancel while the search text is still there; setActive
    // then clears it.
    if (auto d = barDelegate_.lock())
        d->searchBarCancelButtonClicked(bar);
    setActive(false, true);
}

} // namespace platform
