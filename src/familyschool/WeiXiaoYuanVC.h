#pragma once
// The micro-campus tab root: the family-school services of the signed-in user
// as a grouped list of entries chosen by the bound service account's user type
// ("user_type_qln"), with unread badges on the message entries and on its own
// tab, a notice button that opens the offers and notices, and the daily lucky
// draw (page "102"). Without a bound service account it shows the binding
// screen instead. It reads the unread counters and sends no request of its own
// apart from the draw. It also carries the springboard's and the drawer's
// operations (an icon by its attributes, the tab strip, the drawer toggle,
// sign-in again, the uploads, the sign-out, update and about alerts, clearing
// the cache), which the main screen does not wire to anything today.
#include "screenkit/BadgeTabScreen.h"
#include "screenkit/HuoDongBaseVC.h"
#include "widgets/MenuEntry.h"
#include "widgets/SpringBoardActions.h"

#include "platform/foundation/Json.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class DailyDrawHook;

class WeiXiaoYuanVC : public HuoDongBaseVC,
                      public BadgeTabScreen,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate {
public:
    static constexpr const char* kBindingTitle = "绑定";
    static constexpr const char* kDrawPageCode = "102";
    static constexpr const char* kNoticeButtonImage = "QQ图片20150615105927.png";
    static constexpr const char* kRedPointImage = "redpoint";
    // A row count this high or higher shows this text instead of the number.
    static constexpr long long kRowCountCap = 10;
    static constexpr const char* kRowCountCapText = "...";
    static constexpr double kRowHeight = 52;
    static constexpr double kSectionHeaderHeight = 10;

    // The entries, in the order the hub builds them.
    enum class Entry {
        Notice,
        Homework,
        Score,
        Comment,
        Praise,
        ParentReply,
        ContactTeacher,
        Office,
        Chat,
        VoiceHomework,
        VoiceMeeting,
        Timetable,
        Favourites,
    };
    struct Item {
        Entry entry;
        MenuEntry record;
        int group; // entries of one group share a section
    };

    WeiXiaoYuanVC();
    ~WeiXiaoYuanVC() override;

    void setTabbarIndex(long long index);
    long long tabbarIndex() const { return tabbarIndex_; }
    std::string tabTitle() const override;
    std::string tabImageName() const override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Light text over the skinned bar.
    platform::StatusBarStyle preferredStatusBarStyle() const override
    {
        return platform::StatusBarStyle::LightContent;
    }

    // Shows the entries when a service account is bound, else the binding screen.
    void isbindingWXYVC();
    // Rebuilds the entries for the current hub user type.
    void reloadByType();
    // The notice button with its red point, unless in review mode.
    void creatRightButton();
    // The notice button's action: the offers and notices list.
    void leftBarButtonItemClicked();
    // Opens the screen of an entry, after writing its hand-over keys.
    void open(Entry entry);
    // The section handlers, each taking a row of its group of entries as laid
    // out: messages (notices, homework, scores, comments), likes and the
    // parents' messages, office messages, the voice services, timetable and
    // favourites. A row the group does not hold does nothing.
    void procellZeroSectionWithIndex(int row) { procellGroup(0, row); }
    void procellFirstSectionWithIndex(int row) { procellGroup(1, row); }
    void procellSecondSectionWithIndex(int row) { procellGroup(2, row); }
    void procellThirdSectionWithIndex(int row) { procellGroup(3, row); }
    void procellFourthSectionWithIndex(int row) { procellGroup(4, row); }

    // The titles of the main screen's five tabs, and their icons.
    static std::vector<std::string> menuList();
    static std::vector<std::string> menuImage();
    // A springboard icon of the space, study or me menu ("category" 2 to 4,
    // by "index"), each screen presented in a navigation stack of its own; the
    // me menu's "关于" is the alert naming the version.
    void springBoardDidSelectRowAtAttribute(const platform::Json& item);
    // A drawer tab by its tag: 5 the exit sheet, 0 a new activities home as
    // the drawer's centre, 1 the first menu's title, 2 to 4 that menu's title
    // (the drawer closed and the entries rebuilt).
    void tabbarDidClicked(int tag);
    void openDrawer() { actions_.openDrawer(); }
    // Presents a new sign-in screen in a navigation stack of its own.
    void onReLogin() { actions_.onReLogin(); }
    // The camera-or-library sheet of `uploadPicType`: 0 an album photo, 1 the avatar.
    void uploadpic() { actions_.uploadpic(); }
    void snapImage() { actions_.snapImage(); }
    void pickImage() { actions_.pickImage(); }
    void setUploadPicType(int type) { actions_.setUploadPicType(type); }
    int uploadPicType() const { return actions_.uploadPicType(); }
    bool isUploadingAvatar() const { return actions_.isUploadingAvatar(); }
    void confirmLogout() { actions_.confirmLogout(); }
    void checkVersion() { actions_.checkVersion(); }
    void showAbout() { actions_.showAboutAlert(); }
    void clearCache() { actions_.clearCache(); }
    static void removeTempFile() { SpringBoardActions::removeTempFile(); }
    static void removeDocumentFile() { SpringBoardActions::removeDocumentFile(); }
    // The update address last offered, and whether that update is forced.
    const std::string& updateAddress() const { return actions_.updateAddress(); }
    bool forceUpdate() const { return actions_.forceUpdate(); }

    // The hub user type: "user_type_qln" as text ("1" teacher, "2" parent).
    const std::string& usertype() const { return usertype_; }
    const std::vector<Item>& itemArray() const { return itemArray_; }
    // The sections: the groups that hold entries, in order.
    const std::vector<std::vector<Item>>& sections() const { return sections_; }
    const std::shared_ptr<platform::TableView>& listTableView() const { return listTableView_; }
    // The binding screen shown in place of the entries (made at every binding check).
    const platform::ViewController::Ptr& bindingScreen() const { return binding_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }
    const std::shared_ptr<platform::ImageView>& noticeRedPoint() const { return noticePoint_; }
    const std::shared_ptr<platform::Label>& noticeLabel() const { return noticeLabel_; }

    // The entries built for a hub user type.
    static std::vector<Item> entriesFor(const std::string& usertype);

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override
    {
        return kRowHeight;
    }
    double heightForHeaderInSection(platform::TableView&, int) override { return kSectionHeaderHeight; }
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    const Item* itemAt(const platform::IndexPath& path) const;
    void procellGroup(int group, int row);
    // The unread counter of an entry's row badge, if it has one.
    const std::string* badgeCounter(Entry entry) const;
    // The micro-campus tab's red point shows the sum of the family-school counters.
    void updateTabBadge();
    // Fresh counts arrived: the entries' badges and the tab's red point follow.
    void countsSynchronised();
    void push(const platform::ViewController::Ptr& screen);

    long long tabbarIndex_ = 1;
    std::string usertype_;
    std::vector<Item> itemArray_;
    std::vector<std::vector<Item>> sections_;
    std::shared_ptr<platform::TableView> listTableView_;
    platform::ViewController::Ptr binding_;
    std::shared_ptr<DailyDrawHook> draw_;
    std::shared_ptr<platform::Button> noticeButton_;
    std::shared_ptr<platform::ImageView> noticePoint_;
    std::shared_ptr<platform::Label> noticeLabel_;
    SpringBoardActions actions_{*this, SpringBoardActions::About::Alert};
    platform::SelfDelegate self_;
};

} // namespace hs
