/*
 * Shows a springboard of three office-message entries and opens the screen behind the tapped one.
 * The entries come from a fixed table, go to the springboard as JSON, and come back as the
 * attributes of a tap. The tap handler chooses by the entry's name, writes the hand-over values to
 * the user defaults and only then creates and pushes the next screen.
 */
#include "familyschool/MyEmailViewController.h"

#include "clients/familyschool/MessageScreenParams.h"
#include "familyschool/FamilySchoolViewController.h"
#include "familyschool/NewSmsViewController.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

namespace {

struct OfficeSpringEntry {
    const char* name;
    const char* icon;
    const char* commandType;
};

// The names are also the keys that springBoardDidSelectRowAtAttribute compares with, so a renamed
// entry must be renamed there too or its tap does nothing. The number of entries must match the 3
// returned by numberOfRowsInSpringBoardView.
constexpr OfficeSpringEntry kOfficeSpringEntries[] = {
    {"发信息", "ic_send_msg", "send_box"},
    {"收件箱", "ic_inbox", "receive_box"},
    {"发件箱", "ic_outbox", "send_box"},
};

} // namespace

MyEmailViewController::MyEmailViewController()
{
    setTitle(kTitle);
}

MyEmailViewController::~MyEmailViewController() = default;

void MyEmailViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    springView_ = std::make_shared<SpringBoardView>(view()->bounds());
    // The data source and delegate are set before reloadData, which needs the source in place to
    // fill the board.
    springView_->setDataSource(sharedAs<MyEmailViewController>());
    springView_->setDelegate(sharedAs<MyEmailViewController>());
    view()->addSubview(springView_);
    springView_->reloadData();
}

Json MyEmailViewController::detailListContentItem(SpringBoardView&, long long row)
{
    // A row outside the table gives a null JSON value. Row 1 gives the inbox entry with "index" as
    // the text "1".
    if (row < 0 || row >= static_cast<long long>(std::size(kOfficeSpringEntries)))
        return Json();
    const OfficeSpringEntry& entry = kOfficeSpringEntries[row];
    return Json{{"name", entry.name}, {"icon", entry.icon}, {"commandType", entry.commandType}, {"smsType", "1"},
        {"index", std::to_string(row)}};
}

void MyEmailViewController::springBoardDidSelectRowAtAttribute(SpringBoardView&, const Json& attributes)
{
    const std::string name = jsonText(attributes, "name");
    auto& defaults = UserDefaults::standard();
    ViewController::Ptr next;
    if (name == "发信息") {
        // name.c_str() keeps all the pairs one type, which the braced list needs to compile. The
        // pointer stays valid because `name` lives to the end of the method.
        for (const auto& [key, value] : {std::pair{MessageScreenParams::kSmsTitle, name.c_str()},
                 std::pair{MessageScreenParams::kSmsType, "1"}, std::pair{MessageScreenParams::kSendType, "1"},
                 std::pair{MessageScreenParams::kFlashFamNum, "1"}})
            defaults.setString(key, value);
        next = NewSmsViewController::compose();
    } else if (name == "收件箱" || name == "发件箱") {
        defaults.setString(MessageScreenParams::kSmsTitle, name);
        defaults.setString(MessageScreenParams::kSmsType, "1");
        defaults.setString(MessageScreenParams::kCommandType,
            name == "收件箱" ? MessageScreenParams::kReceiveBox : MessageScreenParams::kSendBox);
        next = std::make_shared<FamilySchoolViewController>();
    } else {
        return;
    }
    // Set before the push: the compose screen works out a title of its own in viewDidLoad only
    // when it has none.
    next->setTitle(name);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(next, true);
}

} // namespace hs
