#pragma once
// The space tab root ("空间"): eight entries in four groups (photo upload, the
// mood feed, the class feed; the class address book; the personal and class
// albums; the personal and class net disks), the offers button and the daily
// lucky draw (page "103"). A user whose service account is not bound sees the
// binding screen over the entries instead, and no draw. It sends no request of
// its own apart from the draw.
#include "screenkit/BadgeTabScreen.h"
#include "screenkit/HuoDongBaseVC.h"
#include "widgets/MenuEntry.h"

#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace hs {

class DailyDrawHook;
class OffersBarButton;
class PhotoUploadPicker;

class KongJianVC : public HuoDongBaseVC,
                   public BadgeTabScreen,
                   public platform::TableViewDataSource,
                   public platform::TableViewDelegate {
public:
    static constexpr const char* kBindingTitle = "绑定";
    static constexpr const char* kDrawPageCode = "103";
    static constexpr double kRowHeight = 52;
    static constexpr double kSectionHeaderHeight = 10;

    enum class Entry { Photo, Talk, ClassFeed, AddressBook, MyAlbums, ClassAlbums, MyDisk, ClassDisk };

    KongJianVC();
    ~KongJianVC() override;

    void setTabbarIndex(long long index);
    long long tabbarIndex() const { return tabbarIndex_; }
    std::string tabTitle() const override;
    std::string tabImageName() const override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Light status-bar text over the skinned bar, set again at every appearance.
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    // Shows the entries when a service account is bound, else the binding screen.
    void isbindingKJVC();
    // Rebuilds the entries for the user type ("userType" of an internet
    // account, else "type"): teachers and parents get all eight, others only the
    // class disk.
    void reloadByType();
    // The photo sheet: "拍照" or "从相册上传", then the upload page.
    void uploadpic();
    // The offers button's action.
    void leftBarButtonItemClicked();
    void open(Entry entry);

    const std::vector<std::pair<Entry, MenuEntry>>& itemArray() const { return itemArray_; }
    const std::shared_ptr<platform::TableView>& listTableView() const { return listTableView_; }
    const platform::ViewController::Ptr& bindingScreen() const { return binding_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }
    const std::shared_ptr<OffersBarButton>& offersButton() const { return offers_; }

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }
    double heightForHeaderInSection(platform::TableView&, int) override { return kSectionHeaderHeight; }
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    const std::pair<Entry, MenuEntry>* itemAt(const platform::IndexPath& path) const;
    void creatRightButton();
    void push(const platform::ViewController::Ptr& screen);

    long long tabbarIndex_ = 2;
    std::vector<std::pair<Entry, MenuEntry>> itemArray_;
    // The entries of each section, by entry.
    std::vector<std::vector<Entry>> sections_;
    std::shared_ptr<platform::TableView> listTableView_;
    platform::ViewController::Ptr binding_;
    std::shared_ptr<DailyDrawHook> draw_;
    std::shared_ptr<OffersBarButton> offers_;
    std::shared_ptr<PhotoUploadPicker> picker_;
    platform::SelfDelegate self_;
};

} // namespace hs
