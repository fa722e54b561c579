#pragma once
// "精彩瞬间详情": one moment with its title, its author (masked), its activity
// and who praised it, and its comments in a panel that slides up ("精彩瞬间评论")
// with an input bar. A praise or comment the service took reloads everything;
// a comment stays in the bar until the service has taken it.
#include "clients/activity/HuoDongUsual_sq.h"
#include "clients/activity/MomentPraisesList_sq.h"
#include "clients/activity/MomentcomsInfo_sq.h"
#include "clients/activity/MomentsInfo_sq.h"
#include "core/RequestSlot.h"
#include "core/ServiceResult.h"
#include "platform/ui/TableView.h"
#include "screenkit/HuoDongBaseVC.h"
#include "widgets/QuickInputBar.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Label;
class ScrollView;
} // namespace platform

namespace hs {

class JCSJDetailVC : public HuoDongBaseVC,
                     public platform::TableViewDataSource,
                     public platform::TableViewDelegate,
                     public QuickInputBarDelegate {
public:
    static constexpr const char* kTitle = "精彩瞬间详情";
    static constexpr const char* kCommentTitle = "精彩瞬间评论";
    static constexpr const char* kEmptyComment = "评论内容不能为空";
    static constexpr const char* kInputPlaceholder = "说点什么吧。。。";
    static constexpr long long kCommentsPageSize = 25;
    static constexpr size_t kPraiseLineLength = 8;

    explicit JCSJDetailVC(MomentsInfo_sq momentsInfo);
    ~JCSJDetailVC() override;

    void setIsDefaultShowComment(bool on) { isDefaultShowComment_ = on; }
    bool isDefaultShowComment() const { return isDefaultShowComment_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void loadNetWork();
    void commentUpBtnDown();
    void dianZanBtnDown();
    void reloadDianZanLabelShow(const MomentPraisesList_sq& praises);
    void inputBar(QuickInputBar& bar, platform::Button& button, const std::string& inputString) override;

    // "*三" for two characters, "**" and the rest from the third for more, unchanged for fewer.
    static std::string maskedAuthor(const std::string& name);
    // The names that fit in 8 characters, each followed by "、", then "等N人觉得很赞"
    // with N one less than the praisers. When every name fits, the names alone
    // joined by "、" before "觉得很赞" ("李小明家长觉得很赞"); when none fits, "N人觉得很赞"
    // with all of them; nothing when nobody praised.
    static std::string praiseLine(const std::vector<std::string>& names);

    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;

    const MomentsInfo_sq& momentsInfo() const { return momentsInfo_; }
    const std::vector<MomentcomsInfo_sq>& commentArray() const { return commentArray_; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<platform::Label>& authorLabel() const { return authorLabel_; }
    const std::shared_ptr<platform::Label>& huodongNameLabel() const { return huodongNameLabel_; }
    const std::shared_ptr<platform::Label>& dianZanNameLabel() const { return dianZanNameLabel_; }
    const std::shared_ptr<platform::Button>& dianZanButton() const { return dianZanButton_; }
    const std::shared_ptr<platform::Button>& commentUpButton() const { return commentUpButton_; }
    const std::shared_ptr<platform::View>& commentView() const { return commentView_; }
    const std::shared_ptr<QuickInputBar>& inputBar() const { return inputBar_; }

private:
    void placeCommentView(bool animated);
    void commentAnswered(const ServiceResult<HuoDongUsual_sq>& result, const std::string& sent);
    static void logError(const CallError& error);

    MomentsInfo_sq momentsInfo_;
    bool isDefaultShowComment_ = false;
    std::vector<MomentcomsInfo_sq> commentArray_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<platform::Label> contentLabel_;
    std::shared_ptr<platform::Label> authorLabel_;
    std::shared_ptr<platform::Label> huodongNameLabel_;
    std::shared_ptr<platform::Label> dianZanNameLabel_;
    std::shared_ptr<platform::Button> dianZanButton_;
    std::shared_ptr<platform::Button> commentUpButton_;
    std::shared_ptr<platform::View> commentView_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<QuickInputBar> inputBar_;
    RequestSlot detail_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot comments_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot praises_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot praise_{RequestSlot::Policy::RefuseWhileBusy};
    RequestSlot comment_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
