#pragma once
// "讨论": the second-generation discussion board of the signed-in user's class,
// newest first, fifteen posts at a time: a drag past the end or a tap on
// "点击加载更多" asks for the fifteen after the last post; pulling down, a month
// change, a sent post or forward reload. A post opens its detail, "发讨论" the
// composer; a comment written from the detail raises the row's count. Each
// page's HTML texts and heights are filled as it arrives, before
// any row is measured; the emoticon folder is filled once.
#include "clients/discussion/TalkInfo.h"
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/RecordListVC.h"
#include "widgets/MarkupParser.h"

#include <utility>

namespace hs {

class TalkListViewController : public RecordListVC<TalkInfo> {
public:
    static constexpr const char* kTitle = "讨论";
    static constexpr int kPageSize = 15;
    static constexpr double kLoadMoreHeight = 50;
    static constexpr const char* kMonthChangedNotification = "MonthChangedNotification";
    static constexpr const char* kRefreshTalkNotification = "RefreshTalk";

    // Kept from the list's design, which calls neither itself: a text's
    // emoticon codes as picture tags, and the text parsed into the markup
    // parser and the attributed text (system font of 17 points) that a post's
    // measured text is made of.
    static std::string transformString(const std::string& text);
    static std::pair<MarkupParser, platform::AttributedString> transformString2(const std::string& text);
    // The first fifteen posts again: the answer to "RefreshTalk", observed
    // once "发讨论" was tapped.
    void requestTalkList();

    TalkListViewController();
    ~TalkListViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // "ShowNotifition" (a tapped chat banner) while the page is on screen:
    // the older chat screen over it.
    void ShowNotifitionPage();
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    // Dragged past the end with "点击加载更多" shown: the next fifteen.
    void triggerLoadMore() override { loadMoreByRow(); }

    // "发讨论": the composer of a new post.
    void addTalk_sqNotification();

protected:
    int pageSize() const override { return kPageSize; }
    bool showsLoadMoreRow() const override { return true; }
    platform::TableViewCell::Ptr cellForRecord(platform::TableView&, const TalkInfo& record, int row) override;
    void didSelectRecord(const TalkInfo& record, int row) override;
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    void pageFailed(int page, const CallError& error) override;

private:
    void monthChanged();
    void push(const platform::ViewController::Ptr& screen);
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
