// The recipient picker and the compose screen drawn into the build's
// screenshots folder (messaging-*.png), to be checked by eye.
#include "familyschool/ContactViewController.h"
#include "familyschool/NewSmsViewController.h"

#include "core/LoginerUtil.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Keyboard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace hs;
using namespace platform;

namespace {

// Takes the pictures of one walk through the two screens: compose empty, picker with pupils
// ticked, compose filled in, and the question before sending. No picture is compared with a stored
// one; the assertions only make sure that each step was reached.
class ComposeScreenshotsTest : public ScreenTest {
protected:
    void SetUp() override
    {
        // The settings are written before a screen exists and anew for each test, so values left
        // in the shared defaults by another test don't change the pictures.
        LoginerUtil::setSecret("accessToken", std::string("shot-token"));
        UserDefaults::standard().setString("type", "1");
        UserDefaults::standard().setString("smstype", "2");
        UserDefaults::standard().setString("commandType", "send_box");
        auto member = [](const char* id, const char* name, const char* status) {
            return Json{{"id", id}, {"name", name}, {"order_status", status}, {"order_des", "未开通"}};
        };
        // The first group mixes both "order_status" values, two members with "0" and one with "1",
        // so the picture shows how the picker draws each.
        terminal.on("getgroupinfo",
            Json{{"result", 1},
                {"groupList",
                    {{{"group_id", "101"}, {"group_name", "一(1)班"},
                         {"group_members",
                             {member("4001", "李小明", "0"), member("4002", "张小红", "0"),
                                 member("4003", "陈小刚", "1")}}},
                        {{"group_id", "102"}, {"group_name", "二(2)班"},
                            {"group_members", {member("4004", "陈小丽", "0")}}}}}});
    }

    void shoot(const std::string& name) { saveScreenshot("messaging-" + name + ".png"); }
};

TEST_F(ComposeScreenshotsTest, PickerAndCompose)
{
    show(std::make_shared<ViewController>());
    auto compose = NewSmsViewController::compose();
    compose->setTitle("家校互动");
    navigation->pushViewController(compose, false);
    UiDriver ui = this->ui();
    ui.finishAnimations();
    shoot("compose-empty");

    ASSERT_TRUE(ui.tapId("contacts"));
    ui.finishAnimations();
    auto picker = ui.topScreenAs<ContactViewController>();
    ASSERT_NE(picker, nullptr);
    // The groups come in the reply to "getgroupinfo", after the picker is already on screen.
    // Without this wait the next tap could find no group to press.
    ASSERT_TRUE(MainLoopWait::until([&] { return !picker->tablist().empty(); }));
    ASSERT_TRUE(ui.tap("一(1)班"));
    ASSERT_TRUE(ui.tap("李小明"));
    ASSERT_TRUE(ui.tap("张小红"));
    shoot("picker");

    ASSERT_TRUE(ui.tap("确定"));
    ui.finishAnimations();
    ASSERT_TRUE(ui.tap(*compose->descTextView()));
    // The keyboard types into the field that has the focus, which is why the body is tapped first.
    Keyboard::sharedKeyboard().type("明天上午九点在操场开运动会，请穿运动服、带水杯。");
    ui.advance(0.5);
    shoot("compose-filled");
    // Pressing send only raises the question. The test ends without answering it, so no message
    // goes out and SetUp needs no reply for "sendmsg".
    ASSERT_TRUE(ui.tap("发送"));
    shoot("compose-confirm");
}

} // namespace
