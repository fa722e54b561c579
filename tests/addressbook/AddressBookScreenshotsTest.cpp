// Screenshots of the pages that no scenario reaches (the older shell's family-
// number window and address tab): <build>/screenshots/addressbook-older-*.png.
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "addressbook/EditNumViewController.h"
#include "addressbook/FamiliarityNumberViewController.h"
#include "addressbook/FamiliarityViewController.h"
#include "addressbook/TabAddrListViewController.h"
#include "core/LoginerUtil.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TextField.h"

#include <nlohmann/json.hpp>

using namespace hs;
using platform::Json;
using testsupport::ServiceCommand;

namespace {

// Shows older address-book pages fed with scripted service replies and saves a picture of each.
// SetUp stores a token and scripts the commands, then the one test puts the pages up in turn,
// letting settle wait for those that load. Checks before the pictures look for scripted data, so a
// load that failed is reported and not merely pictured. The editor and the tab take texts from the
// standard user defaults, so those are stored before the pages are built.
class AddressBookScreenshotsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        LoginerUtil::setSecret("accessToken", std::string("shot-token"));
        terminal.on("query_familiarity_number",
            Json{{"result", 1}, {"desc", ""},
                {"qqlist",
                    Json::array({{{"number", "1"}, {"relation", "爸爸"}, {"dn", "13900000021"}},
                        {{"number", "2"}, {"relation", "奶奶"}, {"dn", "13900000022"}}})}});
        // One command serves two questions: grouptype "1" gets the class names, another value the
        // students of class 101. The tree can show 张小红 only after the second question, since the
        // first reply holds no students.
        terminal.on("getstudentinfo", [](const ServiceCommand& command) {
            if (command.field("grouptype") == "1")
                return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", ""},
                    {"groupList",
                        Json::array({{{"group_id", "101"}, {"group_name", "一(1)班"}},
                            {{"group_id", "102"}, {"group_name", "二(2)班"}}})}});
            return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", ""},
                {"groupList",
                    Json::array({{{"group_id", "101"},
                        {"group_members",
                            Json::array({{{"id", "4001"}, {"studentname", "李小明"}, {"tel", "13900000011"}},
                                {{"id", "4002"}, {"studentname", "张小红"}, {"tel", "13900000012"}}})}}})}});
        });
        terminal.on("getgroupinfo",
            Json{{"result", 1}, {"desc", ""},
                {"groupList",
                    Json::array({{{"group_id", "101"},
                        {"group_members",
                            Json::array({{{"id", "3001"}, {"name", "李小明家长"}, {"tel", "13900000011"}},
                                {{"id", "3002"}, {"name", "张小红家长"}, {"tel", "13900000012"}}})}}})}});
    }
    // LoginerUtil is reached through static calls and outlives the fixture, so the token is
    // withdrawn here.
    void TearDown() override { LoginerUtil::setSecret("accessToken", std::nullopt); }

    template<class Screen>
    void settle(UiDriver& ui, const Screen& screen)
    {
        EXPECT_TRUE(MainLoopWait::until([&] { return !screen->isBusy(); }));
        ui.runPending();
        ui.finishAnimations();
        // Moves time past short-lived messages, which would otherwise stand in the picture.
        ui.advance(2);
        ui.layout();
    }
};

TEST_F(AddressBookScreenshotsTest, TheOlderShellsFamilyPagesAndAddressTab)
{
    auto slots = std::make_shared<FamiliarityViewController>();
    UiDriver ui = showRoot(slots);
    settle(ui, slots);
    EXPECT_TRUE(ui.showing("奶奶"));
    saveScreenshot("addressbook-older-family-numbers.png");

    auto tree = std::make_shared<FamiliarityNumberViewController>();
    ui = showRoot(tree);
    settle(ui, tree);
    // Stops the test on a missed tap, because the next wait would then end at once on the unopened
    // tree.
    ASSERT_TRUE(ui.tap("一(1)班"));
    settle(ui, tree);
    EXPECT_TRUE(ui.showing("张小红"));
    saveScreenshot("addressbook-older-family-tree.png");

    auto& defaults = platform::UserDefaults::standard();
    // Slot 2 with 奶奶 and her number matches the second scripted record, so the editor's picture
    // agrees with the list's.
    defaults.setString(FamiliarityViewController::kPositionKey, "2");
    defaults.setString(FamiliarityViewController::kNameKey, "奶奶");
    defaults.setString(FamiliarityViewController::kTelKey, "13900000022");
    auto editor = std::make_shared<EditNumViewController>();
    // The editor fills itself from the defaults and sends nothing the test waits for, so a layout
    // is enough here.
    ui = show(editor);
    ui.layout();
    EXPECT_EQ(editor->tel()->text(), "13900000022");
    saveScreenshot("addressbook-older-family-editor.png");

    defaults.setString("userName", "李小明家长");
    defaults.setString("classname", "一(1)班");
    auto tab = std::make_shared<TabAddrListViewController>();
    ui = showRoot(tab);
    settle(ui, tab);
    EXPECT_TRUE(ui.showing("张小红家长"));
    saveScreenshot("addressbook-older-address-tab.png");
}

} // namespace
