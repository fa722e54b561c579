#pragma once
// The help home "帮助和反馈": the common questions (type "0"), then the entries
// "更多问题" and "意见反馈" (the feedback form). Carries the daily lucky draw,
// page "38".
#include "settings/HelpQuestionsBase.h"

#include <memory>

namespace hs {

class DailyDrawHook;

class QLNBZHFKViewController : public HelpQuestionsBase {
public:
    static constexpr const char* kTitle = "帮助和反馈";
    static constexpr const char* kCommonHeader = "常见问题";
    static constexpr const char* kMoreTitle = "更多问题";
    static constexpr const char* kFeedbackTitle = "意见反馈";
    static constexpr const char* kDrawPageCode = "38";

    QLNBZHFKViewController();
    ~QLNBZHFKViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::TableView& table, int section) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& path) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;

private:
    std::shared_ptr<DailyDrawHook> draw_;
};

} // namespace hs
