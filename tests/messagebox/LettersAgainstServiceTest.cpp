// A teacher's answer to a parent's letter, followed from the box it is written
// in to the boxes it lands in, against the stand-in service: whichever road
// opened the letter (the parents' replies box of the hub, or its menu's inbox),
// the answer is a letter, in the teacher's outbox and the parent's inbox of
// letters, never among the homework.
#include "account/StandInServiceStart.h"

#include "clients/account/OAuthClient.h"
#include "clients/familyschool/MessageScreenParams.h"
#include "core/LoginerUtil.h"
#include "familyschool/FamilySchoolViewController.h"
#include "familyschool/MessageScreens.h"
#include "familyschool/NewSmsViewController.h"
#include "familyschool/SMSDetailViewController.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextView.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

using namespace hs;

namespace {

using HubEntry = MessageScreenParams::HubEntry;

class LettersAgainstServiceTest : public ScreenTest {
protected:
    void SetUp() override
    {
        service = startStandInService(platform::AppPaths::home() + "/service-data");
        ASSERT_TRUE(service);
    }
    void TearDown() override
    {
        if (service)
            service->stop();
        ServerConfig::reset();
    }

    // A session of a seeded user, as the sign-in chain stores it.
    void signInAs(const std::string& login, const std::string& type, const std::string& id)
    {
        std::optional<ServiceResult<UserInfo>> user;
        MainLoopWait wait;
        OAuthClient::sharedClient().signIn_other(
            login, "123456", [&user, signal = wait.signal()](ServiceResult<UserInfo> result) {
                user.emplace(std::move(result));
                signal();
            });
        ASSERT_TRUE(wait.wait());
        ASSERT_TRUE(user && user->ok() && (*user)->m_strAccessToken) << login;
        LoginerUtil::setSecret("accessToken", *(*user)->m_strAccessToken);
        auto& defaults = platform::UserDefaults::standard();
        defaults.setString("type", type);
        defaults.setString("id", id);
        defaults.setString("login_name", login);
    }

    // The box of a hub entry, opened as the hub opens it, once its first page is in.
    std::shared_ptr<FamilySchoolViewController> openHubEntry(HubEntry entry)
    {
        const auto opening
            = MessageScreenParams::hubEntry(entry, platform::UserDefaults::standard().stringForKey("type"));
        MessageScreenParams::write(opening);
        auto box = std::dynamic_pointer_cast<FamilySchoolViewController>(MessageScreens::messageBox(opening));
        show(box);
        waitForPage(*box);
        return box;
    }

    void waitForPage(FamilySchoolViewController& box)
    {
        EXPECT_TRUE(MainLoopWait::until([&] { return box.isViewLoaded() && !box.loading(); }));
        ui().runPending();
        ui().layout();
    }

    // A row of the box menu ("收件箱", "发件箱"), the box's page then in.
    void menuRow(FamilySchoolViewController& box, const std::string& row)
    {
        box.newSMS();
        ui().layout();
        ASSERT_TRUE(ui().tap(row));
        waitForPage(box);
    }

    // Opens the letter, answers it and confirms; back in the box once sent.
    void answer(const std::string& letter, const std::string& text)
    {
        UiDriver ui = this->ui();
        ASSERT_TRUE(ui.tap(letter));
        ui.finishAnimations();
        ASSERT_TRUE(ui.topScreenAs<SMSDetailViewController>());
        ASSERT_TRUE(ui.tap("回复"));
        ui.finishAnimations();
        auto compose = ui.topScreenAs<NewSmsViewController>();
        ASSERT_TRUE(compose);
        ASSERT_TRUE(ui.tap(*compose->descTextView()));
        ASSERT_TRUE(platform::Keyboard::sharedKeyboard().type(text));
        ASSERT_TRUE(ui.tap("发送"));
        ASSERT_TRUE(ui.answerAlert("确定"));
        ASSERT_TRUE(MainLoopWait::until([&] { return ui.showsOverlayText("发送成功"); })) << ui.dump();
        ui.advance(1);
        ui.finishAnimations();
        navigation->popToRootViewController(false);
        ui.finishAnimations();
    }

    std::unique_ptr<service::StandInService> service;
};

TEST_F(LettersAgainstServiceTest, ATeachersAnswerLandsWithTheLettersWhicheverRoadOpenedIt)
{
    const std::string letter = "王老师,小明明天请假一天。";
    struct Road {
        const char* name;
        bool throughTheMenu; // the menu's outbox, then its inbox
        const char* answer;
    };
    const Road roads[] = {
        {"the parents' replies box", false, "好的,请假已记下。"},
        {"its menu's inbox", true, "收到,明天见。"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        signInAs("teacher01", "1", "2001");
        auto box = openHubEntry(HubEntry::ParentTeacher);
        if (road.throughTheMenu) {
            menuRow(*box, "发件箱");
            menuRow(*box, "收件箱");
        }
        ASSERT_TRUE(ui().shows(letter)) << ui().dump();
        answer(letter, road.answer);
        menuRow(*box, "发件箱");
        EXPECT_TRUE(ui().shows(road.answer)) << "the teacher's outbox";

        signInAs("parent01", "3", "3001");
        openHubEntry(HubEntry::ParentTeacher);
        EXPECT_EQ(ui().navigationTitle(), "收件箱");
        EXPECT_TRUE(ui().shows(road.answer)) << "the parent's inbox of letters";
        openHubEntry(HubEntry::Homework);
        EXPECT_FALSE(ui().shows(road.answer)) << "not among the homework";
    }
}

} // namespace
