#pragma once
// The resource search box: a search bar whose close button reads "  关 闭  " and
// a search button. Searching (the keyboard's search key or the button) posts
// "resourceSearchFinish" at once, so the hosting screen closes, and hands the
// text, an empty one too, to the delegate's search() 0.3 s later; closing posts
// the same and calls searchCancel() 0.3 s later. The delegate is not kept alive
// by the view: a delegate gone by then hears nothing.
#include "platform/ui/SearchBar.h"
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
}

namespace hs {

class ResourceSearchDelegate {
public:
    virtual ~ResourceSearchDelegate() = default;
    virtual void search(const std::string& /*text*/) { }
    virtual void searchCancel() { }
};

class ResoureSearchView : public platform::View, public platform::SearchBarDelegate {
public:
    static constexpr const char* kFinishedNotification = "resourceSearchFinish";
    static constexpr const char* kCloseTitle = "  关 闭  ";
    static constexpr const char* kSearchTitle = "搜索";
    static constexpr double kHandOverDelay = 0.3;

    // The title is not shown.
    static std::shared_ptr<ResoureSearchView> create(
        const std::string& title, std::weak_ptr<ResourceSearchDelegate> delegate);
    explicit ResoureSearchView(const platform::Rect& frame);

    const std::shared_ptr<platform::SearchBar>& searchBar() const { return search_; }

    void searchButtonClicked();
    void cancel();
    void doSearch();
    // The delegate's search() with the box's text (0.3 s after doSearch).
    void searchFinish();
    // The delegate's searchCancel() (0.3 s after cancel).
    void searchCancel();

    bool searchBarShouldBeginEditing(platform::SearchBar&) override;
    void searchBarSearchButtonClicked(platform::SearchBar&) override;
    void searchBarCancelButtonClicked(platform::SearchBar&) override;

private:
    void build();
    std::weak_ptr<ResourceSearchDelegate> delegate_;
    std::shared_ptr<platform::SearchBar> search_;
    std::shared_ptr<platform::Button> searchButton_;
    platform::SelfDelegate self_;
};

} // namespace hs
