#pragma once
// A search over a screen's content: while active, the search bar holds the
// keyboard and shows its cancel button; with no search text the screen's
// content lies dimmed under the bar, and as soon as there is text a results
// table covers it below the bar, served by the results data source and
// delegate. Cancel ends the search and takes the results table away.
//
// The display becomes the search bar's delegate and passes every call on to
// the delegate the bar had when the display was made, so set the bar's
// delegate first.
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>

namespace platform {

class SearchDisplayController;
class ViewController;

class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController&) { }
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController&) { }
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController&) { }
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController&) { }
    // Whether the results table reloads for the new text.
    virtual bool shouldReloadTableForSearchString(SearchDisplayController&, const std::string&)
    {
        return true;
    }
    virtual void didShowSearchResultsTableView(SearchDisplayController&, TableView&) { }
    virtual void willHideSearchResultsTableView(SearchDisplayController&, TableView&) { }
};

class SearchDisplayController : public SearchBarDelegate,
                                public std::enable_shared_from_this<SearchDisplayController> {
public:
    // Over `contentsController`'s view (not owned; the screen owns the display).
    static std::shared_ptr<SearchDisplayController> make(
        const std::shared_ptr<SearchBar>& searchBar, ViewController& contentsController);
    ~SearchDisplayController() override;

    const std::shared_ptr<SearchBar>& searchBar() const { return bar_; }
    void setDelegate(std::weak_ptr<SearchDisplayDelegate> delegate) { delegate_ = std::move(delegate); }
    void setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    void setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate);
    // Made on first use.
    const std::shared_ptr<TableView>& searchResultsTableView();

    bool isActive() const { return active_; }
    void setActive(bool active, bool animated = false);
    bool isShowingResults() const;

    // SearchBarDelegate
    bool searchBarShouldBeginEditing(SearchBar&) override;
    void searchBarTextDidBeginEditing(SearchBar&) override;
    bool searchBarShouldEndEditing(SearchBar&) override;
    void searchBarTextDidEndEditing(SearchBar&) override;
    void textDidChange(SearchBar&, const std::string& searchText) override;
    bool shouldChangeTextInRange(SearchBar&, Utf16Range, const std::string&) override;
    void searchBarSearchButtonClicked(SearchBar&) override;
    void searchBarCancelButtonClicked(SearchBar&) override;

    SearchDisplayController(const std::shared_ptr<SearchBar>& searchBar, ViewController& contentsController);

private:
    void showResults(bool show);
    Rect areaBelowBar() const;

    std::shared_ptr<SearchBar> bar_;
    ViewController* contents_;
    std::weak_ptr<void> contentsLife_;
    std::weak_ptr<SearchBarDelegate> barDelegate_;
    std::weak_ptr<SearchDisplayDelegate> delegate_;
    std::weak_ptr<TableViewDataSource> resultsDataSource_;
    std::weak_ptr<TableViewDelegate> resultsDelegate_;
    std::shared_ptr<TableView> results_;
    std::shared_ptr<View> dimming_;
    bool active_ = false;
};

} // namespace platform
