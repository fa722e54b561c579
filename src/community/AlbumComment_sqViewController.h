#pragma once
// The comments of the photo stored under "pid", oldest first, with pull-down
// reload and further pages after the last comment shown (a page brings only
// comments not shown yet); each comment row carries its own report button.
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/DragReloadTableViewController.h"
#include "widgets/FamilySchoolCell.h"

#include "clients/community/AlbumCommentInfo_sq.h"
#include "core/RequestSlot.h"

#include "platform/ui/SelfDelegate.h"

#include <vector>

namespace platform {
class ActivityIndicatorView;
}

namespace hs {

class AlbumComment_sqViewController : public DragReloadTableViewController, public FamilySchoolCellDelegate {
public:
    static constexpr const char* kTitle = "照片评论";
    static constexpr const char* kLoadMore = "点击加载更多";

    AlbumComment_sqViewController();
    ~AlbumComment_sqViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // "ShowNotifition" (a tapped chat banner) while the page is on screen:
    // the older chat screen over it.
    void ShowNotifitionPage();
    void onBack() override;
    void refresh() override;
    void triggerLoadMore() override;

    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

    std::string OnCommentId(int tag) override;
    void OnReportRet(bool ok) override;

    const std::vector<AlbumCommentInfo_sq>& comments() const { return tablist_; }
    bool hasMore() const { return b_more_; }
    int listPage() const { return list_page_; }
    // The spinner of the load-more row, turning while a further page loads.
    std::shared_ptr<platform::ActivityIndicatorView> loadMoreIndicator() const { return loadMoreIndicator_.lock(); }

private:
    void getListData(int page, long long msgId);
    void gotoShowList(const std::vector<AlbumCommentInfo_sq>& comments);
    std::shared_ptr<FamilySchoolCell> commentBody(const AlbumCommentInfo_sq& comment, int row);
    void tell(const std::string& text);

    std::vector<AlbumCommentInfo_sq> tablist_;
    int AlbumCommentViewtype_ = 0; // 0: the next reply replaces the list; 1: it is appended
    bool b_more_ = true;
    int list_page_ = 1;
    std::weak_ptr<platform::ActivityIndicatorView> loadMoreIndicator_;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
    platform::SelfDelegate self_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
