#pragma once
// The comments on one photo of a first-generation album (the album and photo
// stored under "aid" and "pid", read for every request), 20 at a time in the
// server's order, with a last row "点击加载更多" that loads the page after the
// last comment and a pull-down that reads the first page again. Whether a reply
// replaces or extends the list is decided by the request that asked for it, in
// this screen alone. Each comment is a FamilySchoolCell (name, time, text and
// its report button, which reports "photoComment:<id>").
#include "clients/classspace/AlbumCommentInfo.h"
#include "core/RequestSlot.h"
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/DragReloadTableViewController.h"
#include "widgets/FamilySchoolCell.h"

#include "platform/ui/SelfDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class ProgressHud;
}

namespace hs {

class AlbumCommentViewController : public DragReloadTableViewController, public FamilySchoolCellDelegate {
public:
    static constexpr const char* kTitle = "照片评论";
    static constexpr const char* kMoreText = "点击加载更多";

    AlbumCommentViewController();
    ~AlbumCommentViewController() override;

    void viewDidLoad() override;

    // One page after `cursor` ("0" the first); `append` extends the comments held.
    void getListData(const std::string& cursor, bool append);
    void refresh() override;
    // Takes a page as the request that asked for it said: the first replaces
    // the comments, a next one extends them ("已没有更多数据" when it brings none).
    void gotoShowList(std::vector<AlbumCommentInfo> received, bool append);
    // The back button: the stack this screen is the root of goes.
    void backPage();

    int numberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(tablist_.size()) + 1; }
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    double heightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    const std::vector<AlbumCommentInfo>& comments() const { return tablist_; }
    bool isBusy() const { return list_.isBusy(); }
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A chat banner tapped while the screen is on screen: the older chat screen over it.
    void ShowNotifitionPage();

    std::string OnCommentId(int tag) override;
    void OnReportRet(bool ok) override;

private:
    std::shared_ptr<FamilySchoolCell> commentBody(const AlbumCommentInfo& comment, int row);

    std::vector<AlbumCommentInfo> tablist_;
    std::shared_ptr<platform::ProgressHud> hud_;
    RequestSlot list_{RequestSlot::Policy::ReplaceRunning};
    ChatBannerAnswer chatBanner_;
    platform::SelfDelegate self_;
};

} // namespace hs
