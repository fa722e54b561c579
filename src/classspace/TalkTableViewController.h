#pragma once
// The mood feed ("说说"): the moods of the signed-in user's friend feed, page by
// page, from which a comment on an item or a new mood is written in one input
// bar (the write button focuses it). The space tab pushes it; the micro-campus
// hub presents it as the root of a stack of its own, which its back button then
// dismisses. It reloads after a comment sent from an item's comments ("getData").
// Lucky draw page "12".
#include "classspace/FeedListVC.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
}

namespace hs {

class DailyDrawHook;

class TalkTableViewController : public FeedListVC {
public:
    static constexpr const char* kTitle = "说说";
    static constexpr const char* kDrawPageCode = "12";
    static constexpr const char* kNoData = "没有数据";
    // Items asked for per page; 15 or more on page 1 show the load-more row.
    static constexpr int kPageCount = 25;

    TalkTableViewController();
    ~TalkTableViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The write button: the bar takes the caret after what it holds (an unsent
    // draft stays), comment mode as it was.
    void onWrite();
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }
    const std::shared_ptr<platform::Button>& hideKeyBoardBtn() const { return hideKeyBoardBtn_; }

    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    // The clear button over the list while the keyboard shows.
    void hideKeyboard() { closeKeyboard(); }

protected:
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    bool hasMoreAfter(int page, int count) override;
    // A refresh that finds no mood says "没有数据" over the moods shown.
    bool keepsRowsOnEmptyFirstPage() const override { return true; }
    void pageFailed(int page, const CallError& error) override;
    std::optional<std::string> moodClassId() const override { return std::nullopt; }
    bool isBlank(const std::string& text) const override;
    void itemCommented() override;
    void keyboardShow(const platform::Notification& notification) override;
    void keyboardHide(const platform::Notification& notification) override;

private:
    void getData();

    std::shared_ptr<DailyDrawHook> draw_;
    std::shared_ptr<platform::Button> hideKeyBoardBtn_;
};

} // namespace hs
