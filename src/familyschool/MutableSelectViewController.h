#pragma once
// "选择联系人": the members of one contact group as rows to tick, shown modally
// in a navigation controller of its own. The group arrives as the object of
// "SendContactNotification" (a `ContactGroupList`); "确定" posts
// "ContactSelectFinish" with a `Selection`, sent by the list itself, and the
// list dismisses itself. A teacher's list starts with a row for the whole
// group; a parent's tick moves from member to member once he has ticked.
#include "clients/addressbook/ContactGroupList.h"
#include "screenkit/ChatBannerAnswer.h"

#include "platform/ui/TableViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct Notification;
}

namespace hs {

class MutableSelectViewControllerDelegate {
public:
    virtual ~MutableSelectViewControllerDelegate() = default;
    // The group the opener is choosing in (the list reserves its rows by it).
    virtual ContactGroupList passValue() = 0;
};

class MutableSelectViewController : public platform::TableViewController {
public:
    static constexpr const char* kTitle = "选择联系人";
    static constexpr const char* kSendContactNotification = "SendContactNotification";
    static constexpr const char* kContactSelectFinish = "ContactSelectFinish";
    static constexpr const char* kGroupRowSuffix = "(全选)";
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr double kRowHeight = 50;
    static constexpr double kReloadDelay = 0.3;

    // One row: a member, or the row that stands for the whole group.
    class Item {
    public:
        std::string title;
        std::string id;
        std::string order_status; // "0": may be chosen
        std::string order_des; // why not, when not
        bool isChecked = false;

        bool isChoosable() const { return order_status == "0"; }
    };

    // The object of "ContactSelectFinish": the ticked members in row order
    // (the group row never among them), under the group's id.
    class Selection {
    public:
        std::string firstTitle; // "" when none is ticked
        std::vector<std::string> ids;
        std::string group_id;
        std::vector<std::string> titles;
    };

    explicit MutableSelectViewController(std::vector<std::string> selectedIds);
    ~MutableSelectViewController() override;

    void setDelegate(std::weak_ptr<MutableSelectViewControllerDelegate> delegate)
    {
        delegate_ = std::move(delegate);
    }
    const std::vector<Item>& items() const { return items_; }
    const std::vector<std::string>& selectedIds() const { return selectedIds_; }
    int count_s() const { return count_s_; }
    // Whether the first row stands for the group (every user but a parent).
    bool hasGroupRow() const { return hasGroupRow_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The object is the group to show.
    void showlist(const platform::Notification& notification);
    void showGroup(const ContactGroupList& group);
    // "确定": posts the selection and closes; with no group yet it only closes.
    void setSend();
    // Back: closes without a result.
    void backPage();
    // Flips the table's editing mode whatever is asked, and reloads shortly after.
    void setEditing(bool editing, bool animated);

    // Table.
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    platform::TableViewCellEditingStyle editingStyleForRowAtIndexPath(
        platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    // What "确定" posts for the rows shown (nothing before a group arrived).
    std::optional<Selection> selection() const;
    // A chat banner tapped while the screen is on screen: the older chat screen over it.
    void ShowNotifitionPage();

private:
    void reloadSoon();
    void observeGroups();

    std::vector<std::string> selectedIds_;
    std::optional<ContactGroupList> tablist_;
    std::vector<Item> items_;
    int count_s_ = 0;
    bool hasGroupRow_ = false;
    std::weak_ptr<MutableSelectViewControllerDelegate> delegate_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
