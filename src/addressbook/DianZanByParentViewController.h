#pragma once
// "点赞" for a parent: the teachers of the child with their class and like
// count, each with a like button; a band above the list states the daily rule.
// Every like goes to the service and the list loads again after each one that
// reached it. Carries the lucky draw (menu code "5", day key "5A").
#include "clients/addressbook/PraiseClassModel.h"
#include "screenkit/RecordListVC.h"

#include <map>
#include <memory>
#include <string>

namespace platform {
class Button;
class Control;
class ProgressHud;
} // namespace platform

namespace hs {

class DailyDrawHook;

class DianZanByParentViewController : public RecordListVC<PraiseClassModel> {
public:
    static constexpr const char* kTitle = "点赞";
    static constexpr const char* kRuleText = "每天对每位老师只能点一次赞";
    static constexpr const char* kDrawMenuCode = "5";
    static constexpr const char* kDrawDayKeyCode = "5A";
    static constexpr const char* kLoadingText = "获取中...";
    static constexpr const char* kFailureText = "通讯失败";
    // This screen's own pull-down texts.
    static constexpr const char* kPullText = "下拉可以刷新...";
    static constexpr const char* kReleaseText = "松开即可刷新...";
    static constexpr const char* kLoadingTextOfHeader = "载入中...";
    static constexpr const char* kLastUpdatedFormat = "最后更新于: %@";
    static constexpr const char* kCountFormat = "点赞数 (%@)";
    static constexpr const char* kReuseIdentifier = "reuseIdentifier";
    static constexpr const char* kPlaceholderAvatar = "avatar_4";
    static constexpr double kBandHeight = 50;
    static constexpr double kRowHeight = 60;
    enum Tag { kNameTag = 1000, kClassTag = 2000, kCountTag = 3000, kLikeTag = 4000, kAvatarTag = 5000 };

    DianZanByParentViewController();
    ~DianZanByParentViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The like button's action: the teacher of the row the button shows now.
    void prise(platform::Control& button);
    // No separator lines below the last row: the footer the contact lists share.
    static void setExtraCellLineHidden(platform::TableView& table);

    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return kRowHeight; }

    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }
    const platform::View::Ptr& band() const { return band_; }
    // The header's line "最后更新于: …" (empty before the first refresh).
    const std::shared_ptr<platform::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
    bool isLiking() const;

protected:
    platform::TableViewCell::Ptr cellForRecord(
        platform::TableView& table, const PraiseClassModel& record, int row) override;
    void didSelectRecord(const PraiseClassModel&, int) override { }
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    void pageFailed(int page, const CallError& error) override;
    // One request gives the whole list.
    int pageSize() const override { return 1 << 30; }
    bool loadsFirstPageOnLoad() const override { return false; }

private:
    void hideLoading();

    platform::View::Ptr band_;
    std::shared_ptr<platform::Label> lastUpdatedLabel_;
    std::shared_ptr<platform::ProgressHud> loadHud_;
    std::shared_ptr<DailyDrawHook> draw_;
    // One like at a time per teacher (a press while it runs is ignored); likes
    // of different teachers go side by side, none cancelling another.
    std::map<std::string, std::unique_ptr<RequestSlot>> likes_;
};

} // namespace hs
