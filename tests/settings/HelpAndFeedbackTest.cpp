// Help lists and answers, and the feedback form: one command per send (the
// picture as its upload), closing once and only on success.
#include "SettingsFixture.h"

#include "widgets/DailyDrawHook.h"

#include "clients/familyschool/SMSClinet.h"
#include "settings/HelpandetTableViewCell.h"
#include "settings/QLNAdviceViewController.h"
#include "settings/QLNBZHFKViewController.h"
#include "settings/QLNMoreProblemViewController.h"
#include "settings/QLNProblemDetailViewController.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "widgets/PlaceholderTextView.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

#include <algorithm>

using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

namespace {

// Builds a problem list reply from pairs of id and text. Each entry also has a key that no test
// reads, so the lists are parsed with a field to spare.
Json helpList(std::vector<std::pair<std::string, std::string>> questions)
{
    Json list = Json::array();
    for (const auto& [id, text] : questions)
        list.push_back({{"question_id", id}, {"question_desc", text}, {"extra", 1}});
    return {{"result", "1"}, {"msglist", list}};
}

class HelpTest : public SettingsFixture {
protected:
    // The order matters: the requests finish first, then the work they queued runs, and last come
    // the animations that work may have started.
    void settle(UiDriver& ui)
    {
        testsupport::settleRequests();
        ui.runPending();
        ui.finishAnimations();
    }
};

TEST_F(HelpTest, HomeListsCommonQuestionsAndOpensAnswersMoreAndFeedback)
{
    // The same command serves both lists, and question_type tells them apart: "0" is the home's
    // common questions, while the other value, "1", comes from the page behind 更多问题.
    terminal.on("problemlist", [](const testsupport::ServiceCommand& command) {
        return LoopbackReply::json(command.field("question_type") == "0"
                ? helpList({{"1", "收不到短信怎么办?"}, {"2", "如何修改密码?"}})
                : helpList({{"3", "如何给老师点赞?"}}));
    });
    terminal.on("problemdetail", Json{{"result", "1"}, {"solution_desc", "请确认手机号码正确。"}});
    auto home = std::make_shared<QLNBZHFKViewController>();
    UiDriver ui = show(home);
    settle(ui);
    EXPECT_EQ(ui.navigationTitle(), "帮助和反馈");
    EXPECT_EQ(home->dailyDraw()->pageCode(), "38");
    EXPECT_TRUE(ui.shows("常见问题"));
    ASSERT_EQ(home->problemDataArray().size(), 2u);
    EXPECT_EQ(terminal.commands("problemlist").back().field("question_type"), "0");

    ASSERT_TRUE(ui.tap("如何修改密码?"));
    settle(ui);
    auto answer = ui.topScreenAs<QLNProblemDetailViewController>();
    ASSERT_TRUE(answer);
    EXPECT_EQ(terminal.commands("problemdetail").back().field("question_id"), "2");
    EXPECT_EQ(ui.navigationTitle(), "问题详情");
    EXPECT_TRUE(ui.shows("如何修改密码?"));
    EXPECT_TRUE(ui.shows("请确认手机号码正确。"));
    EXPECT_GE(answer->answerLabel()->frame().height(), 20);
    // Returns to the home before the next tap, which looks for a row of that screen.
    navigation->popViewController(false);

    ASSERT_TRUE(ui.tap("更多问题"));
    settle(ui);
    ASSERT_TRUE(ui.topScreenAs<QLNMoreProblemViewController>());
    EXPECT_EQ(terminal.commands("problemlist").back().field("question_type"), "1");
    EXPECT_TRUE(ui.shows("如何给老师点赞?"));
    navigation->popViewController(false);
    ui.finishAnimations();

    ASSERT_TRUE(ui.tap("意见反馈"));
    ui.finishAnimations();
    EXPECT_TRUE(ui.topScreenAs<QLNAdviceViewController>());
}

TEST_F(HelpTest, ListsOfOtherShapesLeaveTheFixedRowsUsable)
{
    struct Case {
        const char* name;
        std::function<LoopbackReply(const testsupport::ServiceCommand&)> reply;
        size_t rows;
    };
    // The expected row count belongs to each reply. An entry without text still counts as a row,
    // so drawing it must cope with the missing question, while a missing list and a dropped
    // connection both leave none.
    const Case cases[] = {
        {"empty list", [](const auto&) { return LoopbackReply::json(helpList({})); }, 0},
        {"no list",
            [](const auto&) {
                return LoopbackReply::json(Json{{"result", "0"}});
            },
            0},
        {"cannot connect", [](const auto&) { return LoopbackReply::closeConnection(); }, 0},
        {"entry without text",
            [](const auto&) {
                return LoopbackReply::json(Json{{"msglist", Json::array({{{"question_id", "9"}}})}});
            },
            1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.on("problemlist", c.reply);
        auto home = std::make_shared<QLNBZHFKViewController>();
        UiDriver ui = show(home);
        settle(ui);
        EXPECT_EQ(home->problemDataArray().size(), c.rows);
        EXPECT_TRUE(ui.shows("常见问题"));
        ASSERT_TRUE(ui.tap("意见反馈"));
        ui.finishAnimations();
        EXPECT_TRUE(ui.topScreenAs<QLNAdviceViewController>());
    }
}

TEST_F(HelpTest, HostileRepliesLeaveTheScreensStanding)
{
    // The sweep is given one well-formed reply per command and runs the body for its variations.
    // The body builds its screens anew each time, so a round cannot lean on what an earlier one
    // loaded.
    testsupport::HostileReplySweep sweep;
    sweep.command(terminal, "problemlist", helpList({{"1", "问题"}}));
    sweep.command(terminal, "problemdetail", Json{{"result", "1"}, {"solution_desc", "答案"}});
    sweep.run([&](const std::string&) {
        auto home = std::make_shared<QLNBZHFKViewController>();
        UiDriver ui = show(home);
        settle(ui);
        // The home keeps its fixed rows, lists at most the one question sent,
        // and still opens the feedback form.
        EXPECT_TRUE(ui.shows("常见问题"));
        EXPECT_TRUE(ui.shows("更多问题"));
        // An upper bound, since a damaged reply may yield the question or nothing.
        EXPECT_LE(home->problemDataArray().size(), 1u);
        EXPECT_TRUE(ui.overlayTexts().empty());
        ASSERT_TRUE(ui.tap("意见反馈"));
        ui.finishAnimations();
        EXPECT_TRUE(ui.topScreenAs<QLNAdviceViewController>());
        navigation->popToRootViewController(false);
        ui.finishAnimations();

        // The answer page stays on top under its title, blank or with what it could read.
        auto answer = std::make_shared<QLNProblemDetailViewController>();
        answer->setProblemId("1");
        answer->setProblemTitle("问题");
        navigation->pushViewController(answer, false);
        settle(ui);
        EXPECT_EQ(ui.topScreen(), answer);
        EXPECT_EQ(ui.navigationTitle(), "问题详情");
        // The label may be missing when the reply gave nothing to show. If it is there, it must
        // hold just what the screen kept as the answer.
        if (answer->answerLabel()) {
            EXPECT_TRUE(ui.shows("问题"));
            EXPECT_EQ(answer->answerLabel()->text(), answer->solution_desc());
        }
        navigation->popViewController(false);
        settle(ui);
        EXPECT_EQ(ui.topScreen(), home);
        EXPECT_TRUE(ui.shows("常见问题"));
    });
}

class FeedbackTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        // The base setup comes first, then the default success reply. A test that needs another
        // answer registers its own for the same command.
        SettingsFixture::SetUp();
        terminal.on("feedback", Json{{"result", "1"}, {"desc", "感谢您的反馈"}});
    }
    // Pushes the form over an empty root screen, so that a closed form can be told by the root
    // being on top. Each call replaces root and form; take no pointer from an earlier opening as
    // the current one.
    UiDriver openForm()
    {
        root = std::make_shared<platform::ViewController>();
        UiDriver ui = show(root);
        form = std::make_shared<QLNAdviceViewController>();
        navigation->pushViewController(form, false);
        ui.finishAnimations();
        return ui;
    }
    void type(const std::string& text) { form->pTextView()->setText(text); }
    // A failed ASSERT leaves only this helper, and the calling test runs on. It also needs the
    // void return type, which is why the driver comes in as a parameter.
    void attachPhoto(UiDriver& ui)
    {
        ASSERT_TRUE(ui.tapId("feedback-photo"));
        ASSERT_TRUE(ui.answerActionSheet("从相册上传"));
        ui.finishAnimations();
        auto picker = std::dynamic_pointer_cast<platform::ImagePickerController>(ui.modalStack().back());
        ASSERT_TRUE(picker);
        EXPECT_FALSE(picker->allowsEditing());
        // Four bytes per pixel: 8 * 6 * 4 = 192 bytes.
        picker->pick(platform::Image::fromPixels(8, 6, std::vector<std::uint8_t>(8 * 6 * 4, 90)));
        ui.finishAnimations();
        EXPECT_TRUE(form->img());
    }
    // Leaves the manual clock where it is, so the toast and the delayed closing can be checked
    // separately; the tests advance the clock themselves.
    void settle(UiDriver& ui)
    {
        testsupport::settleRequests();
        ui.runPending();
    }
    std::shared_ptr<platform::ViewController> root;
    std::shared_ptr<QLNAdviceViewController> form;
};

TEST_F(FeedbackTest, OneCommandPerSendWithThePictureAsItsUpload)
{
    for (bool photo : {false, true}) {
        SCOPED_TRACE(photo ? "with a photo" : "text only");
        // Drops the command recorded in the first pass, which would otherwise make the count below
        // 2. The registered reply stays, as the toast shows.
        terminal.clear();
        UiDriver ui = openForm();
        if (photo)
            attachPhoto(ui);
        // The space, ampersand, equals sign, line break and non-ASCII letters must all survive the
        // encoding of the request.
        const std::string text = "老师 好&a=b\n意见";
        type(text);
        ASSERT_TRUE(ui.tapId("feedback-send"));
        // A second press while the send runs sends nothing more.
        ui.tapId("feedback-send");
        settle(ui);
        const auto commands = terminal.commands("feedback");
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_TRUE(commands[0].envelopeOk()) << commands[0].describeProblems();
        EXPECT_EQ(commands[0].field("content"), text);
        EXPECT_EQ(commands[0].extendToken, "service-token");
        const auto& parts = commands[0].request.parts;
        auto picture
            = std::find_if(parts.begin(), parts.end(), [](const auto& p) { return p.name == "fileupload"; });
        // Without a photo the part is left out altogether, not sent empty.
        EXPECT_EQ(picture != parts.end(), photo);
        if (photo) {
            EXPECT_EQ(picture->fileName, "image.jpg");
            EXPECT_EQ(picture->contentType, "image/jpg");
            EXPECT_FALSE(picture->content.empty());
        }
        EXPECT_TRUE(ui.showsOverlayText("感谢您的反馈"));
        EXPECT_EQ(ui.topScreen(), form);
        // The form stays up while the toast shows and closes within 1.1 seconds.
        ui.advance(1.1);
        ui.finishAnimations();
        EXPECT_EQ(ui.topScreen(), root);
        // Popped exactly once: a second pop or a leftover form would show in the stack.
        EXPECT_EQ(navigation->viewControllers().size(), 1u);
    }
}

TEST_F(FeedbackTest, AFailedSendKeepsTheFormWithItsText)
{
    struct Case {
        const char* name;
        std::function<LoopbackReply(const testsupport::ServiceCommand&)> reply;
        std::string toast;
    };
    // A refusal shows the service's own text and a lost connection a fixed one. The empty toast in
    // the last case means that no text is checked, not that none may appear.
    const Case cases[] = {
        {"refused",
            [](const auto&) {
                return LoopbackReply::json(Json{{"result", "0"}, {"desc", "内容过长"}});
            },
            "内容过长"},
        {"cannot connect", [](const auto&) { return LoopbackReply::closeConnection(); }, "通讯失败"},
        {"no JSON", [](const auto&) { return LoopbackReply::text("<html>", "text/html"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terminal.on("feedback", c.reply);
        UiDriver ui = openForm();
        attachPhoto(ui);
        type("我的意见");
        ASSERT_TRUE(ui.tapId("feedback-send"));
        settle(ui);
        if (!c.toast.empty()) {
            EXPECT_TRUE(ui.showsOverlayText(c.toast));
        }
        // Longer than the 1.1 seconds in which a successful send closes, so a closing wrongly
        // scheduled after a failure would have happened by now.
        ui.advance(2);
        ui.finishAnimations();
        EXPECT_EQ(ui.topScreen(), form);
        EXPECT_EQ(form->pTextView()->text(), "我的意见");
        EXPECT_TRUE(form->img());
        // The send button works again.
        terminal.on("feedback", Json{{"result", "1"}, {"desc", "ok"}});
        // The text and picture are still in the form, so a second press is enough to send them and
        // close it.
        ASSERT_TRUE(ui.tapId("feedback-send"));
        settle(ui);
        ui.advance(1.1);
        ui.finishAnimations();
        EXPECT_EQ(ui.topScreen(), root);
    }
}

TEST_F(FeedbackTest, BlankTextIsRefusedAndALeftDraftComesBack)
{
    // Spaces alone count as blank, and an attached photo does not make up for missing text.
    for (const char* text : {"", "   "}) {
        SCOPED_TRACE(testing::Message() << "\"" << text << "\"");
        UiDriver ui = openForm();
        attachPhoto(ui);
        type(text);
        ASSERT_TRUE(ui.tapId("feedback-send"));
        EXPECT_TRUE(ui.showsOverlayText("意见反馈不能为空"));
        settle(ui);
        EXPECT_TRUE(terminal.commands("feedback").empty());
    }
    // A text left without sending is there when the form opens again.
    UiDriver ui = openForm();
    type("还没写完");
    navigation->popViewController(false);
    ui.finishAnimations();
    // This builds a new form object, so the text can only come from the stored draft and not from
    // the old view.
    openForm();
    EXPECT_EQ(form->pTextView()->text(), "还没写完");
    // Another user does not see it.
    navigation->popViewController(false);
    // Drafts are kept apart by the login name in the defaults; changing it is all that makes
    // another user here.
    platform::UserDefaults::standard().setString("login_name", "teacher01");
    openForm();
    EXPECT_EQ(form->pTextView()->text(), "");
}

TEST_F(FeedbackTest, LeavingWhileTheSendRunsPopsNothingLater)
{
    terminal.on("feedback", [](const auto&) {
        return LoopbackReply::json(Json{{"result", "1"}, {"desc", "ok"}});
    });
    UiDriver ui = openForm();
    type("意见");
    ASSERT_TRUE(ui.tapId("feedback-send"));
    auto other = std::make_shared<platform::ViewController>();
    // Another screen now takes the form's place. A late closing that simply popped the top screen
    // would remove this one.
    navigation->popViewController(false);
    navigation->pushViewController(other, false);
    // Gives up the test's own reference, so the form may be destroyed while its send is running
    // and the reply must cope with that.
    form.reset();
    settle(ui);
    ui.advance(2);
    ui.finishAnimations();
    EXPECT_EQ(ui.topScreen(), other);
    // The service took it: the form opens empty, nothing to send twice.
    ASSERT_EQ(terminal.commands("feedback").size(), 1u);
    navigation->popViewController(false);
    openForm();
    // The draft is gone although the form had been left before the reply was handled, so clearing
    // it cannot depend on the form still being on screen.
    EXPECT_EQ(form->pTextView()->text(), "");
}

TEST_F(FeedbackTest, LeavingWhileARefusedSendRunsKeepsTheDraft)
{
    // The counterpart of the test above: the draft goes only once the service accepts it, so a
    // refusal that arrives after leaving must not lose the text.
    terminal.on("feedback", Json{{"result", "0"}, {"desc", "内容过长"}});
    UiDriver ui = openForm();
    type("意见");
    ASSERT_TRUE(ui.tapId("feedback-send"));
    navigation->popViewController(false);
    form.reset();
    settle(ui);
    openForm();
    EXPECT_EQ(form->pTextView()->text(), "意见");
}

// Calls the client directly without a form, so it needs none of the set-up of FeedbackTest.
class FeedbackClientTest : public SettingsFixture { };

TEST_F(FeedbackClientTest, HostileRepliesToThePictureFeedback)
{
    // 4 * 4 pixels of four bytes make the 64.
    const auto picture = platform::Image::fromPixels(4, 4, std::vector<std::uint8_t>(64, 10));
    testsupport::HostileReplySweep sweep;
    sweep.command(terminal, "feedback", Json{{"result", "1"}, {"desc", "ok"}});
    sweep.run([&](const std::string&) {
        MainLoopWait wait;
        // The result itself is ignored, as a damaged reply may count as success or failure. What
        // must hold in every round is that the callback runs, or a caller would wait for good.
        SMSClinet::sharedClient().report(
            "意见", *picture, [signal = wait.signal()](ServiceResult<Json>) { signal(); });
        EXPECT_TRUE(wait.wait());
    });
}

} // namespace
