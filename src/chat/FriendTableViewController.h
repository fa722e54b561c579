#pragma once
// The class groups of the signed-in user with their members, as the chat server
// lists them, from which a one-to-one chat starts. Groups are collapsible
// sections (closed after every read); a search over group descriptions and
// member names shows its matches in a result table of the same shape.
//
// The list is read on every appearance and every pull-down: chat sign-in, then
// the group list. A read that fails, or cannot be sent (no signed-in user, a
// sign-in without token), keeps the list shown; every read ends the pull-down.
#include "clients/chat/IMClientGroupItem.h"
#include "core/RequestSlot.h"
#include "screenkit/DragReloadTableViewController.h"
#include "widgets/HeadView.h"

#include "platform/ui/SearchDisplayController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ProgressHud;
}

namespace hs {

class FriendTableViewController : public DragReloadTableViewController,
                                  public HeadViewDelegate,
                                  public platform::SearchBarDelegate,
                                  public platform::SearchDisplayDelegate {
public:
    static constexpr const char* kGroupTitle = "查看组成员";
    static constexpr const char* kFriendTitle = "查看好友";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kCellIdentifier = "reuseIdentifier";
    static constexpr double kGroupHeaderHeight = 30;
    static constexpr double kSearchBarHeight = 40;

    using Group = std::shared_ptr<IMClientGroupItem>;

    // Set by the opener before the push: a group conversation's id, or empty.
    // It only chooses the title.
    std::string group_id;

    FriendTableViewController();
    ~FriendTableViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Chat sign-in with the signed-in user's key, then the group list.
    void getDataList();
    void refresh() override;
    void refreshTableView();
    // A group header was tapped (it toggled its group).
    void clickHeadView() override;
    // Fills the result with copies: groups whose description holds the text,
    // else per group the members whose name holds it. The scope is not used.
    void filterContentForSearchText(const std::string& searchText, const std::string& scope);
    void onSearch();
    void setExtraCellLineHidden(platform::TableView& table);
    // The members of all the groups whose user id begins with "2" (type 0) or
    // does not (any other type), group after group.
    static std::vector<IMClientMember> getId(const std::vector<Group>& groups, int type);
    // Each member's user id followed by ",", in one text.
    static std::string makeIds(const std::vector<IMClientMember>& members);

    const std::vector<Group>& arrayList() const { return arrayList_; }
    const std::vector<Group>& filteredListContent() const { return filteredListContent_; }
    const std::string& token() const { return token_; }
    const std::shared_ptr<platform::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<platform::SearchDisplayController>& searchDisplayController() const
    {
        return searchDC_;
    }

    // --- both tables
    int numberOfSectionsInTableView(platform::TableView& table) override;
    int numberOfRowsInSection(platform::TableView& table, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    double heightForHeaderInSection(platform::TableView& table, int section) override;
    platform::View::Ptr viewForHeaderInSection(platform::TableView& table, int section) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;

    // --- search
    void searchDisplayControllerWillBeginSearch(platform::SearchDisplayController&) override;
    void searchDisplayControllerDidBeginSearch(platform::SearchDisplayController&) override;
    void searchDisplayControllerDidEndSearch(platform::SearchDisplayController&) override;
    bool shouldReloadTableForSearchString(
        platform::SearchDisplayController&, const std::string& searchString) override;

private:
    const std::vector<Group>& listFor(const platform::TableView& table) const;
    void readGroups();
    void readEnded();
    void hideOverlay();
    void setSearchBarShown(bool shown);

    std::vector<Group> arrayList_;
    std::vector<Group> filteredListContent_;
    std::string token_;
    std::shared_ptr<platform::SearchBar> searchBar_;
    std::shared_ptr<platform::SearchDisplayController> searchDC_;
    std::shared_ptr<platform::ProgressHud> hud_;
    RequestSlot read_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
