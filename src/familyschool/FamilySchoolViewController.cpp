/*
 * Adapts the shared message box to one category, user type and box. configure settles the title,
 * the right button and, for some combinations, a different category or box than the opener asked
 * for; the selection, header and menu answers then depend on the commandType_ and i_type_ it
 * leaves behind. Writing goes through newSMS, which picks between a send list, the compose screen
 * and the message menu. Opening or deleting a message lowers the unread counter named by
 * familyType.
 */
#include "familyschool/FamilySchoolViewController.h"

#include "widgets/DailyDrawHook.h"
#include "core/ViewUtil.h"
#include "clients/familyschool/MessageUnreadCounts.h"
#include "familyschool/QLNSendListViewController2.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

using namespace platform;

namespace {

// The lucky-draw pages of the boxes; any other `ID` shows no treasure box.
std::string boxDrawCode(const std::string& id)
{
    for (const char* code : {"1", "2", "3", "4", "6"})
        if (id == code)
            return id;
    return {};
}

} // namespace

FamilySchoolViewController::FamilySchoolViewController() = default;
FamilySchoolViewController::~FamilySchoolViewController() = default;

void FamilySchoolViewController::viewDidLoad()
{
    // ID is read once here, so the opener has to set it before the view loads.
    draw_ = std::make_shared<DailyDrawHook>(boxDrawCode(ID), DailyDrawHook::DayTest::AtMenu);
    draw_->setUp(*this);
    MessageBoxBase::viewDidLoad();
}

void FamilySchoolViewController::viewWillAppear(bool animated)
{
    MessageBoxBase::viewWillAppear(animated);
    if (draw_)
        draw_->viewWillAppear();
}

// Branch order matters: category "7" is handled first, even in the favourites box, and the
// favourites box keeps its commandType_ because only the last branch can switch to the outbox.
void FamilySchoolViewController::configure()
{
    i_type_ = UserDefaults::standard().stringForKey("type");
    if (smstitle_ == "联系教师")
        setTitle("收件箱");

    const Rect imageFrame(5, 2, 52, 30);
    std::shared_ptr<BarButtonItem> right;
    if (smstype_ == "7") {
        right = ViewUtil::rightBarButtonItemWithTitle2(
            "", this, &FamilySchoolViewController::newSMS, imageFrame, 2);
        searchButton()->setHidden(true);
        // A teacher's replies from parents are listed as category "2".
        if (i_type_ == "1" && commandType_ == MessageScreenParams::kReceiveBox)
            smstype_ = "2";
    } else if (commandType_ == MessageScreenParams::kFavBox) {
        // The target is passed as MessageBoxBase to agree with the class named in the member
        // pointer.
        right = ViewUtil::rightBarButtonItemWithTitle(kSearchTitle, static_cast<MessageBoxBase*>(this),
            &MessageBoxBase::search_sms, Rect(0, 0, 52, 30));
    } else {
        const bool replies = smstitle_ == "家长回音" || smstitle_ == "联系教师";
        if (i_type_ == "1" && smstitle_ != "家长回音") {
            right = ViewUtil::rightBarButtonItemWithTitle2(
                "", this, &FamilySchoolViewController::newSMS, imageFrame, 1);
            commandType_ = MessageScreenParams::kSendBox;
        }
        // Replaces the button chosen above when both conditions hold: type "1" with "联系教师" is
        // switched to the outbox but ends up with this button.
        if (replies)
            right = ViewUtil::rightBarButtonItemWithTitle2(
                "", this, &FamilySchoolViewController::newSMS, imageFrame, 2);
        if (i_type_ == "3" && smstitle_ == "联系教师") {
            smstype_ = "8";
            // Stored as well as kept in the member, so code reading the user defaults sees
            // category "8" too.
            UserDefaults::standard().setString(MessageScreenParams::kSmsType, smstype_);
        }
    }
    // Type "3" in an ordinary category reaches this point with no button, and the bar is left as
    // it was.
    if (right)
        navigationItem().setRightBarButtonItem(right);
}

void FamilySchoolViewController::newSMS()
{
    if (MessageScreenParams::smstype() == "5") {
        auto sheet = std::make_shared<QLNSendListViewController2>();
        // The sheet's callback holds the box weakly, so a pending send does not keep a closed box
        // alive.
        std::weak_ptr<FamilySchoolViewController> weak = sharedAs<FamilySchoolViewController>();
        sheet->setOnSent([weak] {
            if (auto box = weak.lock())
                box->reloadFromTop();
        });
        if (NavigationController* navigation = navigationController())
            navigation->pushViewController(sheet, true);
        return;
    }
    if (smstitle_ != "家长回音" && smstitle_ != "联系教师") {
        pushCompose();
        return;
    }
    showMenu();
}

void FamilySchoolViewController::lowerOnOpen(const SMSMsg& message)
{
    MessageUnreadCounts::lowerForBox(familyType, message.msg_id);
}

std::function<void(const std::string&)> FamilySchoolViewController::lowerOnDelete() const
{
    // Captures a copy of familyType instead of the controller, so the returned function still
    // works after the box is gone.
    return [type = familyType](const std::string& msgId) { MessageUnreadCounts::lowerForBox(type, msgId); };
}

// Reads commandType_, which configure may change, so the answer is settled only once configure has
// run.
bool FamilySchoolViewController::offersSelection() const
{
    return commandType_ != MessageScreenParams::kFavBox;
}

void FamilySchoolViewController::styleCheckBox(Button& box) const
{
    box.setBackgroundColor(Color::greenColor());
}

double FamilySchoolViewController::headerHeight() const
{
    return commandType_ == MessageScreenParams::kFavBox ? 0 : kHeaderHeight;
}

MessageScreenParams::Opening FamilySchoolViewController::menuRow(int row) const
{
    return MessageScreenParams::boxMenu(row, i_type_);
}

} // namespace hs
