// The profile: where the avatar is read from and uploaded to by account kind
// and opener, the binding token kept to its one upload, and the failures.
#include "SettingsFixture.h"

#include "account/NickNameViewController.h"
#include "account/PasswordSetViewController.h"
#include "widgets/DailyDrawHook.h"

#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"
#include "screenkit/PlaceholderScreen.h"
#include "screenkit/ScreenRegistry.h"
#include "settings/personalTableViewCell.h"
#include "settings/personalViewController.h"
#include "support/FakeCommunityServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"

#include "clients/account/SessionSignOut.h"
#include "core/Global.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "settings/FirestCellTableViewCell.h"
#include "settings/MineHomeVC.h"

#include <algorithm>

using namespace hs;
using platform::Json;
using platform::UserDefaults;
using testsupport::LoopbackReply;

namespace {

// `id` (3001) and `remote_id` (2001) differ, as do the name fields, so a check can tell which of
// them the profile took.
Json profileCommunityUser()
{
    return {{"type", 3}, {"id", "3001"}, {"profile_url", ""}, {"sex", ""}, {"clazz", Json::array()},
        {"province_add", ""}, {"login_name", "parent01"}, {"name", "家长"}, {"remote_id", "2001"},
        {"nickname", "小明妈妈"}, {"tel", "13900000011"}, {"dn", "13900000011"}};
}

// Opens the profile between two fake servers, the base fixture's user centre and a community
// server of its own. isQlnJump, given before the screen is shown, decides which side gets the
// avatar. A test picks a photo through the avatar row, settles, and then compares the recorded
// commands, the messages on screen and the stored tokens.
class ProfileTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // The same number as the community user's remote_id; the avatar lookup sends it and gets
        // the community id 3001 back.
        UserDefaults::standard().setString("modifyQln", "2001");
        LoginerUtil::setLoginPassword("pw1");
        community.on("oauth/token", Json{{"access_token", "community-token"}, {"expires_in", "3600"}});
        community.on("api/account.getLoggedInUser", profileCommunityUser());
        community.on(
            "api/userinfo.getuseridsbyremoteids", Json{{"info", Json::array({{{"userid", "3001"}}})}});
        community.on("api/account.profileimage2", Json{{"result", 1}});
        userCenter.on("updateUserInfo", Json{{"ret", 1}, {"msg", "修改成功"}});
        avatarChanges = platform::NotificationCenter::defaultCenter().addObserver(
            "kChangeAvatar", [this](const platform::Notification&) { ++avatarChanged; });
    }
    UiDriver open(bool isQlnJump)
    {
        profile = std::make_shared<personalViewController>();
        profile->setIsQlnJump(isQlnJump);
        UiDriver driver = show(profile);
        // The nickname comes with the community sign-in, so a non-empty login name means that the
        // sign-in has delivered its user.
        EXPECT_TRUE(MainLoopWait::until([&] { return !profile->loginName().empty(); }));
        driver.runPending();
        return driver;
    }
    // Takes a photo from the library through the avatar row.
    void pickPhoto(UiDriver& ui)
    {
        ASSERT_TRUE(ui.tap("头像"));
        ASSERT_FALSE(ui.actionSheets().empty());
        EXPECT_EQ(ui.actionSheets().back()->title(), "更新头像");
        ASSERT_TRUE(ui.answerActionSheet("从相册上传"));
        ui.finishAnimations();
        auto picker = std::dynamic_pointer_cast<platform::ImagePickerController>(ui.modalStack().back());
        ASSERT_TRUE(picker);
        EXPECT_TRUE(picker->allowsEditing());
        // Four bytes for a pixel: 8 by 6 pixels need 192.
        picker->pick(platform::Image::fromPixels(8, 6, std::vector<std::uint8_t>(8 * 6 * 4, 200)));
        ui.finishAnimations();
    }
    // Until the upload has ended (its overlay gone).
    void settle(UiDriver& ui)
    {
        // Passes at once if the upload's overlay is not up, so call it after pickPhoto has started
        // the upload.
        EXPECT_TRUE(MainLoopWait::until([&] { return !ui.showsOverlayText("上传中..."); }));
        ui.runPending();
        ui.finishAnimations();
    }

    testsupport::FakeCommunityServer community;
    std::shared_ptr<personalViewController> profile;
    platform::ObserverToken avatarChanges;
    int avatarChanged = 0;
};

// Runs both account kinds from both openers. With isQlnJump false the photo goes to the user
// centre: a service account first asks for its binding and uses the token of that reply, while an
// internet account uses its stored token and asks for no binding. With isQlnJump true either kind
// uploads to the community server instead.
TEST_F(ProfileTest, TheUploadGoesWhereTheAccountKindAndOpenerSay)
{
    struct Case {
        const char* name;
        bool internet;
        bool isQlnJump;
        const char* bindQueries; // "qryUcenterBindUserInfo" commands of the upload
        const char* userCentreToken; // the token of "updateUserInfo"; "" when none is sent
        bool community;
    };
    const Case cases[] = {
        {"service account from the me tab", false, false, "1", "bind-token", false},
        {"internet account from the me tab", true, false, "0", "net-token", false},
        {"service account from account management", false, true, "0", "", true},
        {"internet account from account management", true, true, "0", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().setString("KEY_ISINTERNET", c.internet ? "1" : "0");
        // Starts the user centre's record anew before the opening, so a binding query made by the
        // opening itself would count against the case.
        userCenter.clear();
        avatarChanged = 0;
        UiDriver ui = open(c.isQlnJump);
        // The community server's record is not cleared, so the case is judged by how much it grows
        // from here.
        const size_t communityUploads = community.calls("api/account.profileimage2").size();
        pickPhoto(ui);
        EXPECT_TRUE(ui.showsOverlayText("上传中..."));
        settle(ui);
        EXPECT_TRUE(ui.alerts().empty());
        EXPECT_TRUE(ui.showsOverlayText("上传成功"));
        EXPECT_EQ(std::to_string(userCenter.commands("qryUcenterBindUserInfo").size()), c.bindQueries);
        const auto uploads = userCenter.commands("updateUserInfo");
        // Looks at the first character: an empty string starts with its terminating zero and means
        // that no upload to the user centre is expected.
        if (*c.userCentreToken) {
            ASSERT_EQ(uploads.size(), 1u);
            EXPECT_TRUE(uploads[0].envelopeOk()) << uploads[0].describeProblems();
            EXPECT_EQ(uploads[0].extendToken, c.userCentreToken);
            EXPECT_EQ(uploads[0].field("userId"), "5001");
            const auto& parts = uploads[0].request.parts;
            EXPECT_TRUE(std::any_of(parts.begin(), parts.end(),
                [](const auto& part) { return part.name == "fileupload" && !part.content.empty(); }));
        } else {
            EXPECT_TRUE(uploads.empty());
        }
        const auto communityCalls = community.calls("api/account.profileimage2");
        EXPECT_EQ(communityCalls.size() - communityUploads, c.community ? 1u : 0u);
        if (c.community) {
            EXPECT_TRUE(communityCalls.back().ok()) << communityCalls.back().describeProblems();
            // The upload names the user by the remote id, not by the community's own 3001.
            EXPECT_EQ(communityCalls.back().field("id"), "2001");
            EXPECT_EQ(avatarChanged, 1);
        }
        // The binding's token served its one upload and replaced nothing.
        EXPECT_EQ(LoginerUtil::accessToken(), "service-token");
        EXPECT_EQ(LoginerUtil::secretForKey("accessToken_net"), "net-token");
        ui.advance(2);
        ui.finishAnimations();
    }
}

// Breaks the upload at one of its two steps, the binding query or the sending, by a dropped
// connection, an incomplete reply or a refusal. Whichever breaks, the user sees the same single
// alert, the service token stays as it was and no currentUserId is stored.
TEST_F(ProfileTest, EveryFailedUploadEndsWithTheOverlayGoneAndOneMessage)
{
    struct Case {
        const char* name;
        const char* command;
        std::function<LoopbackReply(const testsupport::ServiceCommand&)> reply;
    };
    const Case cases[] = {
        {"binding query cannot connect", "qryUcenterBindUserInfo",
            [](const auto&) { return LoopbackReply::closeConnection(); }},
        {"binding without data", "qryUcenterBindUserInfo",
            [](const auto&) {
                // ret 1 and a token are not enough: with no user in `data` there is nobody to
                // upload for.
                return LoopbackReply::json(Json{{"ret", 1}, {"token", "t"}});
            }},
        {"binding with an empty list", "qryUcenterBindUserInfo",
            [](const auto&) {
                return LoopbackReply::json(Json{{"ret", 1}, {"data", Json::array()}});
            }},
        {"upload refused", "updateUserInfo",
            [](const auto&) {
                // The server's own message is not shown; the alert checked below has the same text
                // in each case.
                return LoopbackReply::json(Json{{"ret", 0}, {"msg", "用户不存在"}});
            }},
        {"upload cannot connect", "updateUserInfo",
            [](const auto&) { return LoopbackReply::closeConnection(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // First both good replies, then the broken one over them. Without this reset a case would
        // still run with the failure of the one before.
        userCenter.on("qryUcenterBindUserInfo",
            Json{{"ret", 1}, {"token", "bind-token"}, {"data", Json::array({{{"user_id", "5001"}}})}});
        userCenter.on("updateUserInfo", Json{{"ret", 1}});
        userCenter.on(c.command, c.reply);
        UiDriver ui = open(false);
        pickPhoto(ui);
        settle(ui);
        ASSERT_EQ(ui.alerts().size(), 1u);
        EXPECT_EQ(ui.topAlert()->title(), "提示");
        EXPECT_EQ(ui.topAlert()->message(), "修改头像失败");
        EXPECT_EQ(ui.topAlert()->buttonTitleAtIndex(0), "是");
        EXPECT_TRUE(ui.overlays().empty());
        EXPECT_EQ(LoginerUtil::accessToken(), "service-token");
        EXPECT_FALSE(UserDefaults::standard().hasKey("currentUserId"));
        ASSERT_TRUE(ui.answerAlert("是"));
    }
}

// A reply that lacks `ret` counts as neither success nor failure: no message appears, but the
// avatar is still read again. The account is an internet one, so the upload needs no binding
// first.
TEST_F(ProfileTest, AnUploadReplyWithoutRetShowsNoToastButReloadsTheAvatar)
{
    UserDefaults::standard().setString("KEY_ISINTERNET", "1");
    userCenter.on("updateUserInfo", Json{{"msg", "ok"}});
    UiDriver ui = open(false);
    // The opening's own reads end first, so that only the reload counts below.
    ASSERT_TRUE(testsupport::settleRequests());
    const size_t avatarReads = userCenter.commands("qryUserInfo").size();
    pickPhoto(ui);
    settle(ui);
    EXPECT_FALSE(ui.showsOverlayText("上传成功"));
    EXPECT_TRUE(ui.alerts().empty());
    EXPECT_TRUE(MainLoopWait::until([&] { return userCenter.commands("qryUserInfo").size() > avatarReads; }));
}

// With isQlnJump true the row asks the community server to turn the number 2001 into a community
// id; a lookup that finds nobody leaves the placeholder avatar_0.
TEST_F(ProfileTest, TheAvatarRowReadsFromTheSideTheOpenerChooses)
{
    UiDriver ui = open(true);
    auto lookups = community.calls("api/userinfo.getuseridsbyremoteids");
    ASSERT_FALSE(lookups.empty());
    EXPECT_EQ(lookups.back().field("numbers"), "2001");
    // An id lookup without entries shows the placeholder.
    community.on("api/userinfo.getuseridsbyremoteids", Json{{"info", Json::array()}});
    profile->personTableView()->reloadData();
    ui.layout();
    auto row = std::dynamic_pointer_cast<personalTableViewCell>(
        profile->personTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_TRUE(MainLoopWait::until([&] { return row->BgImage->image() != nullptr; }));
    EXPECT_EQ(row->BgImage->image()->name(), "avatar_0");
}

// Traces one picture from the community server through the two Global fields, address and image,
// into the me tab's header, and then checks that a sign-out empties both.
TEST_F(ProfileTest, TheAvatarShownIsKeptAsTheUsersPhotoForTheMeTab)
{
    // 3 by 3 pixels at four bytes make the 36; the width of 3 identifies this picture later on.
    auto png = platform::Image::fromPixels(3, 3, std::vector<std::uint8_t>(36, 120))->pngData();
    community.http().route("GET", "/avatar/3001/middle",
        [png](const auto&) { return LoopbackReply::text(std::string(png.begin(), png.end()), "image/png"); });
    Global& global = Global::shareInstance();
    UiDriver ui = open(true);
    const std::string address = ServerConfig::entry(ServerConfig::kCommunityBaseURL) + "/avatar/3001/middle";
    EXPECT_TRUE(MainLoopWait::until([&] { return global.myPhotoString == address; }));
    EXPECT_TRUE(MainLoopWait::until([&] { return global.userHeadImage.has_value(); }));
    // The field is a std::any: the pointer form of any_cast gives null for another type instead of
    // throwing, and the picture inside may be null as well.
    const auto* picture = std::any_cast<platform::ImagePtr>(&global.userHeadImage);
    ASSERT_TRUE(picture && *picture);
    EXPECT_EQ((*picture)->pixelWidth(), 3);

    // The me tab's header shows it while its own query has not answered.
    userCenter.on("qryUserInfo", [](const auto&) { return LoopbackReply::silence(); });
    auto me = std::make_shared<MineHomeVC>();
    navigation->pushViewController(me, false);
    ui.finishAnimations();
    ASSERT_TRUE(me->headerCell());
    EXPECT_TRUE(MainLoopWait::until([&] {
        auto shown = me->headerCell()->BgImage->image();
        return shown && shown->pixelWidth() == 3;
    }));

    // A sign-out forgets the photo: it was the leaving user's.
    SessionSignOut::endSessionsInMemory();
    EXPECT_EQ(global.myPhotoString, "");
    EXPECT_FALSE(global.userHeadImage.has_value());
}

// Checks what the profile took from the community sign-in and then what it passes to the password
// and nickname screens.
TEST_F(ProfileTest, TheServiceAccountSignsInToTheCommunityAndHandsItsValuesOn)
{
    UiDriver ui = open(false);
    // The nickname, not the `name` or `login_name` of the same reply.
    EXPECT_EQ(profile->loginName(), "小明妈妈");
    EXPECT_EQ(profile->userId1(), "3001");
    EXPECT_EQ(profile->qlnUserId1(), "2001");
    EXPECT_EQ(ui.navigationTitle(), "个人信息");
    EXPECT_EQ(profile->dailyDraw()->pageCode(), "28");

    for (const char* row : {"修改密码", "修改昵称"}) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(ui.tap(row));
        ui.runPending();
        ui.finishAnimations();
        ASSERT_EQ(ui.modalStack().size(), 2u);
        // The profile hands its nickname, ids and account choice on.
        if (auto nickname = ui.topScreenAs<NickNameViewController>()) {
            EXPECT_EQ(nickname->name(), "小明妈妈");
            EXPECT_EQ(nickname->qlnUserId(), "2001");
            EXPECT_FALSE(nickname->isQlnJump());
        } else {
            auto password = ui.topScreenAs<PasswordSetViewController>();
            ASSERT_TRUE(password);
            EXPECT_FALSE(password->isQlnJump());
        }
        // The next row is tapped on the profile, so the presented screen has to go first.
        ui.modalStack().back()->dismissViewController(false);
        ui.finishAnimations();
    }
}

// With the camera reported as missing, 拍照 ends in a message and no picker is presented: the modal
// stack keeps its single entry.
TEST_F(ProfileTest, WithoutACameraTheChoiceSaysSo)
{
    platform::ImagePickerController::setSourceTypeAvailable(platform::ImagePickerSourceType::Camera, false);
    UiDriver ui = open(false);
    ASSERT_TRUE(ui.tap("头像"));
    ASSERT_TRUE(ui.answerActionSheet("拍照"));
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->message(), "当前设备不支持此功能");
    EXPECT_EQ(ui.modalStack().size(), 1u);
}

} // namespace
