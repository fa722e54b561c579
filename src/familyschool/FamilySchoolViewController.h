#pragma once
// The message box of one category (notices, homework, scores, comments, the
// parent-teacher messages) in one box and month. The opener writes the message
// screen parameters, sets `ID` (the lucky-draw page) and `familyType` (the
// unread counter lowered on opening: "TZGG", "JTZY", "KSCJ", "XSPY") and pushes
// it. A teacher sees the outbox of a category; the parent-teacher boxes switch
// between inbox and outbox through the message menu. The favourites box offers
// no selection mode (no command deletes favourites).
#include "familyschool/MessageBoxBase.h"

#include <memory>
#include <string>

namespace hs {

class DailyDrawHook;

class FamilySchoolViewController : public MessageBoxBase {
public:
    static constexpr const char* kSearchTitle = "搜索";

    FamilySchoolViewController();
    ~FamilySchoolViewController() override;

    std::string ID;
    std::string familyType;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The signed-in user's "type" as the box read it.
    const std::string& userType() const { return i_type_; }
    // The navigation bar's right button: writing or the message menu.
    void newSMS();

protected:
    void configure() override;
    std::string firstPageSize() const override { return "20"; }
    // This box pages by its "点击加载更多" row only: a drag past the end loads nothing.
    void triggerLoadMore() override { }
    HeightRule heightRule() const override { return &SMSMsg::calculateHeight; }
    void lowerOnOpen(const SMSMsg& message) override;
    std::function<void(const std::string&)> lowerOnDelete() const override;
    bool offersSelection() const override;
    void styleCheckBox(platform::Button& box) const override;
    double headerHeight() const override;
    MessageScreenParams::Opening menuRow(int row) const override;

private:
    std::string i_type_;
    std::shared_ptr<DailyDrawHook> draw_;
};

} // namespace hs
