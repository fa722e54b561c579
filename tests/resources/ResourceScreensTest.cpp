// The learning-resource screens against a fake community platform: the type
// page, the list's requests (type, subject, grade, tag, last id), its pages,
// search and empty answers, the grade and version settings, and the detail with
// its download (resumed after a pause) and open button.
#include "DownloadTestSupport.h"
#include "RangeFileServer.h"

#include "clients/community/CommunityClient.h"
#include "clients/resources/DownloadFolder.h"
#include "resources/CAppButton.h"
#include "resources/DownloadView.h"
#include "resources/ResoureDetailViewController.h"
#include "resources/ResoureListViewController.h"
#include "resources/ResoureMainViewController.h"
#include "resources/ResourceSearchViewController.h"
#include "resources/SelectResoureSettingViewController.h"
#include "resources/StudyResourceCell.h"
#include "support/FakeCommunityServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "support/UiMotion.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/DocumentPreviewController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SearchBar.h"

using namespace hs;
using platform::Json;

namespace {

// One entry of a list answer's "obj" array. The id and the name are what the tests look for
// afterwards, in the list's rows and in the detail that opens from a row.
Json resourceRow(int id, const std::string& name)
{
    return Json{{"res_id", id}, {"res_name", name}, {"res_type", "试卷"}};
}

// Ids count down from `first`, so the last row carries the smallest one: resourceRows(20, 3) gives
// 20, 19, 18, and resourceRows(10, 4) carries on after resourceRows(20, 10). The pull-up test
// depends on this when it works out the last_id to expect.
Json resourceRows(int first, int count)
{
    Json rows = Json::array();
    for (int id = first; id > first - count; --id)
        rows.push_back(resourceRow(id, "第" + std::to_string(id) + "份练习"));
    return rows;
}

// Puts the shared state the screens read (login, token, stored type and subject) in place before a
// screen is built. googletest makes a new fixture for each test, so the calls recorded by
// `community` start from none, and tests can compare exact counts.
class ResourceScreensTest : public ScreenTest {
protected:
    ResourceScreensTest()
    {
        setLoginName("parent01");
        CommunityClient::sharedClient().setAccess_token("tok");
        // The client and the fake platform must hold the same token; change one and the other has
        // to follow.
        community.setToken("tok");
        auto& defaults = platform::UserDefaults::standard();
        // These two values are what the tests later expect: type "1" gives the type page its title
        // and the list its type_id, and the subject becomes the list's title and subject_id.
        defaults.setObject("studyres_type", "1");
        defaults.setObject("studyres_main_type", "数学");
    }
    ~ResourceScreensTest() override
    {
        // The download manager and the client are shared by the whole process and outlive the
        // fixture, so a transfer or token left behind would reach the next test.
        DownloadManager::shared().pauseAll();
        CommunityClient::sharedClient().setAccess_token(std::nullopt);
    }

    // The list requests received so far, oldest first: tests read front() for the first one,
    // back() for the newest and size() to show that an action asked for nothing.
    std::vector<testsupport::CommunityCall> listCalls() const
    {
        return community.calls("api/res/getreslist");
    }
    // Looks at both pages, so a test need not know which of them is loading. It says only that
    // nothing is loading now, not that a request was made; a test that cares about the request
    // must check listCalls() too.
    bool settled(const std::shared_ptr<ResoureListViewController>& list)
    {
        return MainLoopWait::until([&] { return !list->isLoading(0) && !list->isLoading(1); });
    }
    // Register the answer for the list before calling this, because showing the list already sends
    // its first request. The caller's driver is replaced by the one for the new screen. The check
    // is EXPECT and not ASSERT because googletest's fatal checks work only in functions that
    // return void.
    std::shared_ptr<ResoureListViewController> openList(UiDriver& ui)
    {
        auto list = std::make_shared<ResoureListViewController>();
        ui = show(list);
        EXPECT_TRUE(settled(list));
        ui.finishAnimations();
        return list;
    }
    // Reads the names from the list's own rows and not from the screen, so a page that is not the
    // shown one can be checked as well.
    std::vector<std::string> titles(const std::shared_ptr<ResoureListViewController>& list, int page) const
    {
        std::vector<std::string> out;
        for (const auto& row : list->rows(page))
            out.push_back(row.res_name);
        return out;
    }

    testsupport::FakeCommunityServer community;
};

} // namespace

// Follows the type page outward: the title and picture for a type, then a subject button into the
// list, then back and into the settings.
TEST_F(ResourceScreensTest, TheTypePageOpensTheListOfTheSubjectAndTheSettings)
{
    struct Case {
        const char* type;
        const char* title;
        const char* picture;
    };
    // "9" stands for a type the page does not know: its title falls back to the type itself and
    // its picture name is empty.
    const Case cases[]
        = {{"1", "名校题库", "res_main_1.jpg"}, {"4", "自主学习", "res_main_4.jpg"}, {"9", "9", ""}};
    for (const Case& c : cases) {
        const auto [title, picture] = ResoureMainViewController::typeTitleAndPicture(c.type);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(picture, c.picture);
    }
    community.on("api/res/getreslist", Json{{"result", 1}, {"desc", ""}, {"obj", Json::array()}});
    auto page = std::make_shared<ResoureMainViewController>();
    UiDriver ui = show(page);
    EXPECT_EQ(ui.navigationTitle(), "名校题库");
    std::string console;
    // The log writes into the local `console` only while the tap runs. Capture is switched off
    // before the animations go on, so later lines stay out of the text and nothing writes to the
    // string after the test returns.
    platform::Log::setCapture(&console);
    ASSERT_TRUE(ui.tap("英语"));
    platform::Log::setCapture(nullptr);
    EXPECT_TRUE(console.starts_with("英语\n")) << "the subject chosen goes to the console first: " << console;
    ui.finishAnimations();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("studyres_main_type"), "英语");
    ASSERT_TRUE(ui.topScreenAs<ResoureListViewController>());
    EXPECT_EQ(ui.navigationTitle(), "英语");
    // Popped without animation, so the type page is on top again by the next line and its settings
    // button can be tapped.
    navigation->popToRootViewController(false);
    ASSERT_TRUE(ui.tap("设置"));
    ui.finishAnimations();
    EXPECT_TRUE(ui.topScreenAs<SelectResoureSettingViewController>());
}

// Checks the layout by its exact numbers, then taps a subject and looks at the first request the
// opened list sends.
TEST_F(ResourceScreensTest, TheSubjectButtonsLieInThreeColumnsAndStoreTheSubjectBeforeTheListOpens)
{
    auto page = std::make_shared<ResoureMainViewController>();
    UiDriver ui = show(page);
    // The positions below hold for a page 320 wide, so the test stops here if the width differs.
    ASSERT_EQ(page->view()->bounds().width(), 320);
    // The columns are 106 apart: a holder is 95 wide, which leaves 11 between neighbours, and the
    // last one ends at 215 + 95 = 310.
    const std::pair<const char*, double> columns[] = {{"语文", 3}, {"数学", 109}, {"英语", 215}};
    for (const auto& [subject, x] : columns) {
        std::shared_ptr<platform::Button> button;
        for (const auto& candidate : ui.allOfType<platform::Button>())
            if (candidate->titleLabel()->text() == subject)
                button = candidate;
        ASSERT_TRUE(button) << subject;
        // The button sits in a holder view, and the column's place is the holder's frame. Inside
        // it the button starts at (10, 10) and is 85 by 85, so it ends flush with the holder's
        // right and bottom edges at 95.
        const platform::Rect holder = button->superview()->frame();
        EXPECT_EQ(holder, platform::Rect(x, 180, 95, 95)) << subject;
        EXPECT_EQ(button->frame(), platform::Rect(10, 10, 85, 85)) << subject;
    }
    // The list reads the subject when it loads, so it must be stored by then.
    community.on("api/res/getreslist", [&](const testsupport::CommunityCall& call) {
        return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", call.field("subject_id")}, {"obj", Json::array()}});
    });
    ASSERT_TRUE(ui.tap("数学"));
    ui.finishAnimations();
    // The list was opened by the page, so the test has no pointer to pass to settled() and waits
    // for the request itself. The front call is read because that is the one sent on the first
    // load.
    ASSERT_TRUE(MainLoopWait::until([&] { return !listCalls().empty(); }));
    EXPECT_EQ(listCalls().front().field("subject_id"), "数学");
}

// Looks first at a button as the factory makes it, then at the three on the page. The title colour
// shows the difference: black from the factory, white once the page has set its buttons up.
TEST_F(ResourceScreensTest, SubjectButtonsShowTheirTitleCentredOverAnImageThatFillsThem)
{
    auto made = CAppButton::BtnWithType(platform::ButtonType::Custom);
    EXPECT_EQ(made->backgroundColor(), platform::Color::clear());
    EXPECT_EQ(made->titleColorForState(platform::ControlState::Normal), platform::Color::black());
    EXPECT_EQ(made->titleLabel()->textAlignment(), platform::TextAlignment::Center);
    EXPECT_EQ(made->contentVerticalAlignment(), platform::ContentVerticalAlignment::Center);
    EXPECT_EQ(made->contentHorizontalAlignment(), platform::ContentHorizontalAlignment::Center);

    auto page = std::make_shared<ResoureMainViewController>();
    UiDriver ui = show(page);
    const auto buttons = ui.allOfType<CAppButton>();
    ASSERT_EQ(buttons.size(), 3u);
    for (const auto& button : buttons) {
        SCOPED_TRACE(button->currentTitle());
        // Frames of the image and the title are set by layout, so it has to run before they are
        // compared.
        button->layoutIfNeeded();
        const platform::Rect whole = button->bounds();
        EXPECT_EQ(whole, platform::Rect(0, 0, 85, 85));
        // Image and title both take the button's whole bounds, which puts the title on top of the
        // picture and not beside it.
        EXPECT_EQ(button->imageView()->frame(), whole);
        EXPECT_EQ(button->titleLabel()->frame(), whole);
        ASSERT_TRUE(button->imageForState(platform::ControlState::Normal));
        EXPECT_TRUE(
            button->imageForState(platform::ControlState::Normal)->name().starts_with("Resource_btn_n"));
        ASSERT_TRUE(button->imageForState(platform::ControlState::Highlighted));
        EXPECT_EQ(button->titleColorForState(platform::ControlState::Normal), platform::Color::white());
    }
}

namespace {

// Keeps each search text as its own entry, so a search for "" still shows up as one call and
// cannot be mistaken for no call.
struct RecordingSearchDelegate : ResourceSearchDelegate {
    std::vector<std::string> searches;
    int cancels = 0;
    void search(const std::string& text) override { searches.push_back(text); }
    void searchCancel() override { ++cancels; }
};

} // namespace

// Covers the three ways out of the search screen: a search, a cancel, and a search whose delegate
// has gone before the delay is over.
TEST_F(ResourceScreensTest, TheSearchClosesAtOnceAndHandsItsTextOnAThirdOfASecondLater)
{
    auto delegate = std::make_shared<RecordingSearchDelegate>();
    // A plain screen at the bottom of the stack gives the search screen something to return to
    // when it closes.
    UiDriver ui = show(std::make_shared<platform::ViewController>());
    // The empty text is a case of its own: this screen hands it on like any other, while the list
    // refuses a blank search with an alert.
    for (const std::string text : {"乘法", ""}) {
        auto search = std::make_shared<ResourceSearchViewController>(delegate);
        navigation->pushViewController(search, false);
        ui.finishAnimations();
        EXPECT_EQ(ui.navigationTitle(), "搜索");
        EXPECT_TRUE(search->searchView()->searchBar()->isFirstResponderInside()) << "the keyboard is up at once";
        search->searchView()->searchBar()->setText(text);
        ASSERT_TRUE(ui.tapId("resource-search"));
        ui.finishAnimations();
        EXPECT_NE(ui.topScreen(), search) << "the screen closes first";
        EXPECT_TRUE(delegate->searches.empty());
        // The two steps close in on the delay from both sides: nothing may have arrived after 0.29
        // seconds, and the text must be there after 0.29 + 0.02 = 0.31.
        ui.advance(0.29);
        EXPECT_TRUE(delegate->searches.empty());
        ui.advance(0.02);
        EXPECT_EQ(delegate->searches, std::vector<std::string>{text});
        // Emptied so that the next round's checks for "nothing yet" do not see this round's text.
        delegate->searches.clear();
    }

    // Closing: presented alone in its stack, it is dismissed; the delegate hears the cancel later.
    auto search = std::make_shared<ResourceSearchViewController>(delegate);
    navigation->topViewController()->presentViewController(
        std::make_shared<platform::NavigationController>(search), false);
    ui.finishAnimations();
    search->searchView()->cancel();
    ui.finishAnimations();
    EXPECT_FALSE(navigation->topViewController()->presentedViewController());
    EXPECT_EQ(delegate->cancels, 0);
    ui.advance(0.31);
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_TRUE(delegate->searches.empty());

    // A delegate gone by then hears nothing, and nothing breaks.
    auto gone = std::make_shared<RecordingSearchDelegate>();
    auto last = std::make_shared<ResourceSearchViewController>(gone);
    navigation->pushViewController(last, false);
    ui.finishAnimations();
    ASSERT_TRUE(ui.tapId("resource-search"));
    // Released after the tap and before the delay ends, while the hand-over is still pending. The
    // test then passes by getting through the wait.
    gone.reset();
    ui.advance(0.31);
}

// Compares the titles as an ordered list, so a subject added, removed or moved makes it fail.
TEST_F(ResourceScreensTest, TheTypePageOffersItsSubjectsAndSettingsAndNoSearch)
{
    auto page = std::make_shared<ResoureMainViewController>();
    UiDriver ui = show(page);
    std::vector<std::string> subjects;
    for (const auto& button : ui.allOfType<CAppButton>())
        subjects.push_back(button->currentTitle());
    EXPECT_EQ(subjects, (std::vector<std::string>{"语文", "数学", "英语"}));
    EXPECT_TRUE(ui.shows("设置"));
    // The search screen is opened by no screen: the list searches on its own.
    EXPECT_FALSE(ui.showsContaining("搜索"));
    EXPECT_EQ(ui.allOfType<ResoureSearchView>().size(), 0u);
}

// Walks through both pages of the list: the fields of the first request, the second page loaded on
// its first showing only, the way back by swipe, and a tap on a row into its detail.
TEST_F(ResourceScreensTest, TheListAsksForItsTypeSubjectAndGradeAndTheMostDownloadedOnce)
{
    // The two tags get different ids, 50 and 49 against 20 to 18, so rows put into the wrong page
    // would be noticed.
    community.on("api/res/getreslist", [](const testsupport::CommunityCall& call) {
        const Json rows = call.field("tag") == "2" ? resourceRows(50, 2) : resourceRows(20, 3);
        return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", ""}, {"obj", rows}});
    });
    UiDriver ui;
    auto list = openList(ui);
    saveScreenshot("resource-list.png");
    // A single request on opening means that the second page is not loaded ahead of time.
    ASSERT_EQ(listCalls().size(), 1u);
    const auto first = listCalls().back();
    EXPECT_TRUE(first.ok()) << first.describeProblems();
    EXPECT_EQ(first.field("type_id"), "1");
    EXPECT_EQ(first.field("subject_id"), "数学");
    EXPECT_EQ(first.field("grade"), "小学一年级") << "the grade when none was chosen";
    EXPECT_EQ(first.field("tag"), "1");
    // With no rows yet there is no last id to send, and "0" asks for the start of the list.
    EXPECT_EQ(first.field("last_id"), "0");
    EXPECT_EQ(first.field("keystring"), "");
    EXPECT_EQ(ui.navigationTitle(), "数学");
    EXPECT_EQ(titles(list, 0), (std::vector<std::string>{"第20份练习", "第19份练习", "第18份练习"}));
    EXPECT_TRUE(ui.shows("第19份练习"));

    // The second tap lands on a page that is already loaded. One request from opening and one from
    // the first tap make the two expected below.
    for (int tap = 0; tap < 2; ++tap) {
        ASSERT_TRUE(ui.tap("下载最多"));
        ASSERT_TRUE(settled(list));
        ui.finishAnimations();
    }
    ASSERT_EQ(listCalls().size(), 2u) << "the most downloaded page is asked for once";
    EXPECT_EQ(listCalls().back().field("tag"), "2");
    EXPECT_EQ(list->shownPage(), 1);
    EXPECT_EQ(titles(list, 1), (std::vector<std::string>{"第50份练习", "第49份练习"}));
    EXPECT_EQ(titles(list, 0).size(), 3u) << "each page keeps its own rows";

    // A swipe back to the first page shows it without asking.
    list->pager()->setContentOffset(platform::Point(0, 0));
    // Moving the offset in code involves no finger, so the test itself tells the list that the
    // scrolling has come to rest; shownPage() is checked after this call.
    list->scrollViewDidEndDecelerating(*list->pager());
    EXPECT_EQ(list->shownPage(), 0);
    EXPECT_EQ(listCalls().size(), 2u);

    ASSERT_TRUE(ui.tap("第19份练习"));
    ui.finishAnimations();
    auto detail = ui.topScreenAs<ResoureDetailViewController>();
    ASSERT_TRUE(detail);
    // The detail is opened by the row's res_id, turned into text, and not by its name or its
    // position in the table.
    EXPECT_EQ(detail->rscid(), "19");
}

// Loads three times in a row, by opening, by a drag and by a direct pullUp(), with the server
// giving ten rows, four rows and none.
TEST_F(ResourceScreensTest, APullUpSendsTheLastRowsIdAndAppends)
{
    // In ids these are 20 to 11, then 10 to 7, then nothing. The handler takes one answer off the
    // front for each request and keeps answering with an empty array once they are used up.
    std::vector<Json> answers = {resourceRows(20, 10), resourceRows(10, 4), Json::array()};
    community.on("api/res/getreslist", [&](const testsupport::CommunityCall&) {
        Json rows = answers.empty() ? Json::array() : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", ""}, {"obj", rows}});
    });
    UiDriver ui;
    auto list = openList(ui);
    ASSERT_EQ(list->rows(0).size(), 10u);
    UiMotion finger(ui);
    finger.drag(*list->table(0), 0, -400);
    // Waits for the second request before settled(): right after the drag the load may not have
    // begun, and then "nothing is loading" would be true too early.
    ASSERT_TRUE(MainLoopWait::until([&] { return listCalls().size() == 2; }));
    ASSERT_TRUE(settled(list));
    // The first ten rows run from 20 down to 20 - 10 + 1 = 11, so 11 is where the next ones
    // continue.
    EXPECT_EQ(listCalls().back().field("last_id"), "11");
    EXPECT_EQ(listCalls().back().field("tag"), "1");
    ASSERT_EQ(list->rows(0).size(), 14u) << "the next rows come after the first ones";
    EXPECT_EQ(list->rows(0).front().res_id, 20);
    EXPECT_EQ(list->rows(0).back().res_id, 7);
    // The table's own count is checked besides the rows, since new rows that the table was not
    // told about would not appear.
    EXPECT_EQ(list->table(0)->numberOfRowsInSection(0), 14);

    list->pullUp();
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(listCalls().back().field("last_id"), "7");
    EXPECT_TRUE(ui.showsOverlayText("没有更多数据"));
    EXPECT_EQ(list->rows(0).size(), 14u) << "an empty page keeps the rows";
}

// One list goes through a refused blank search, a search without hits, the return to normal order
// and three kinds of failure. Each part starts from the rows and the request count the previous
// one left.
TEST_F(ResourceScreensTest, SearchesEmptyAnswersAndFailures)
{
    // The handler holds this by reference and sends whatever it contains at the time, so the test
    // changes the answer by assigning to reply["obj"] before the action that asks for it.
    Json reply = Json{{"result", 1}, {"desc", ""}, {"obj", resourceRows(20, 2)}};
    community.on("api/res/getreslist",
        [&](const testsupport::CommunityCall&) { return testsupport::LoopbackReply::json(reply); });
    UiDriver ui;
    auto list = openList(ui);
    ASSERT_TRUE(ui.tap("搜索"));
    ui.finishAnimations();
    ASSERT_TRUE(list->searchBar() && !list->searchBar()->isHidden());
    saveScreenshot("resource-list-search.png");

    // Blanks are no search.
    list->searchBar()->setText(" \t ");
    list->searchBarSearchButtonClicked(*list->searchBar());
    ASSERT_TRUE(ui.topAlert());
    EXPECT_EQ(ui.topAlert()->title(), "请输入有效的搜索内容");
    ASSERT_TRUE(ui.answerAlert("确认"));
    // Still only the request from opening: the blank text was stopped before anything was sent.
    EXPECT_EQ(listCalls().size(), 1u);

    reply["obj"] = Json::array();
    // The blanks around the word are there to be trimmed; the request below must carry the bare
    // word as its keystring.
    list->searchBar()->setText(" 钟表 ");
    list->searchBarSearchButtonClicked(*list->searchBar());
    // The dropped rows are gone from the table at once.
    EXPECT_EQ(list->table(0)->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(settled(list));
    // A search travels under a tag of its own, "3", apart from "1" and "2" for the two pages.
    // Closing the bar has to bring back "1" with an empty keystring.
    EXPECT_EQ(listCalls().back().field("tag"), "3");
    EXPECT_EQ(listCalls().back().field("keystring"), "钟表");
    EXPECT_TRUE(ui.showsOverlayText("没有相关数据"));
    ui.advance(2);

    // Closing the bar shows the page's own order again.
    reply["obj"] = resourceRows(20, 2);
    ASSERT_TRUE(ui.tap("收起"));
    ASSERT_TRUE(settled(list));
    ui.finishAnimations();
    EXPECT_EQ(listCalls().back().field("tag"), "1");
    EXPECT_EQ(listCalls().back().field("keystring"), "");
    EXPECT_EQ(list->rows(0).size(), 2u);
    EXPECT_TRUE(list->searchBar()->isHidden());

    struct Failure {
        const char* name;
        std::function<testsupport::LoopbackReply()> reply;
    };
    // Three failures at different depths: the platform answers with result 0, the answer has
    // result 1 but lacks "desc" and so cannot be mapped, or the connection closes with no answer.
    // The user sees the same message for each of them.
    const Failure failures[] = {
        {"result 0",
            [] {
                return testsupport::LoopbackReply::json(
                    Json{{"result", 0}, {"desc", "x"}, {"obj", Json::array()}});
            }},
        {"unmappable",
            [] {
                return testsupport::LoopbackReply::json(Json{{"result", 1}, {"obj", Json::array()}});
            }},
        {"transport", [] { return testsupport::LoopbackReply::closeConnection(); }},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        // Gives the message of the round before time to go, so that the check below sees the one
        // from this round.
        ui.advance(2);
        community.on("api/res/getreslist", [&](const auto&) { return failure.reply(); });
        list->pullUp();
        ASSERT_TRUE(settled(list));
        EXPECT_TRUE(ui.showsOverlayText("通讯失败"));
        // A failed pull-up leaves the two loaded rows alone, unlike a new search, which drops them
        // as it starts.
        EXPECT_EQ(list->rows(0).size(), 2u);
    }
}

// Chooses a grade and a version on the settings screen, checks the stored values, then opens a
// list to see which of the two reaches the server.
TEST_F(ResourceScreensTest, TheChosenGradeAndVersionPersistAndTheNextListSendsTheGrade)
{
    auto settings = std::make_shared<SelectResoureSettingViewController>();
    UiDriver ui = show(settings);
    EXPECT_TRUE(ui.shows("所处年级:小学一年级"));
    EXPECT_TRUE(ui.shows("教材版本:人教版"));
    // A closed section has no rows at all; its header is what shows the current choice. Opening it
    // brings in its 15 grades or 4 versions.
    EXPECT_EQ(settings->table()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(settings->table()->separatorStyle(), platform::TableViewCellSeparatorStyle::SingleLineEtched);
    EXPECT_EQ(settings->table()->separatorColor(), platform::Color::gray());

    // The version's header first: the open grades push it down.
    ASSERT_TRUE(ui.tapId("version-header"));
    ASSERT_TRUE(ui.tapId("grade-header"));
    EXPECT_TRUE(settings->isOpen(0) && settings->isOpen(1)) << "both sections may be open";
    EXPECT_EQ(settings->table()->numberOfRowsInSection(0), 15);
    EXPECT_EQ(settings->table()->numberOfRowsInSection(1), 4);
    saveScreenshot("resource-settings.png");
    // Index paths are section, then row, both from 0: the 14th of 15 grades and the 3rd of 4
    // versions. Calling the method directly spares the test from scrolling the rows into view.
    // Each choice also closes its section.
    settings->didSelectRowAtIndexPath(*settings->table(), platform::IndexPath{0, 13});
    settings->didSelectRowAtIndexPath(*settings->table(), platform::IndexPath{1, 2});
    EXPECT_FALSE(settings->isOpen(0));
    EXPECT_FALSE(settings->isOpen(1));
    // The headers are laid out anew before their texts are read, so that they show the choices
    // just made.
    ui.layout();
    EXPECT_TRUE(ui.shows("所处年级:初中"));
    EXPECT_TRUE(ui.shows("教材版本:苏教版"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("GRADE"), "初中");
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("BOOKVERSION"), "苏教版");

    community.on("api/res/getreslist", Json{{"result", 1}, {"desc", ""}, {"obj", Json::array()}});
    UiDriver listUi;
    openList(listUi);
    EXPECT_EQ(listCalls().back().field("grade"), "初中");
    EXPECT_EQ(listCalls().back().field("version"), "") << "the version is kept, not sent";
}

// Adds a file host to the fixture, so the detail comes from the fake platform and the file it
// names from a second server.
class ResourceDetailTest : public ResourceScreensTest {
protected:
    // A complete detail answer. The file's address ends in "?v=1.2", whose dot must not be taken
    // for the start of an extension: the stored name is expected to end in ".pdf", as
    // remote_download_path does.
    Json detailReply(int id, const std::string& name)
    {
        return Json{{"result", 1}, {"desc", ""},
            {"obj",
                {{"id", id}, {"res_id", id}, {"view_count", 12}, {"down_count", 3}, {"grade", "小学一年级"},
                    {"subject", "数学"}, {"res_size", "40KB"}, {"version", "人教版"},
                    {"res_url", files.url() + "?v=1.2"},
                    {"res_info", "第一单元的口算题,每天十分钟,巩固加减法。请家长在孩子做完后检查并签字。"},
                    {"res_type", "试卷"}, {"remote_download_path", "/unit.pdf"}, {"res_name", name},
                    {"upload_time", "2026-09-01 08:00:00"}}}};
    }
    // As with openList, the answer must be registered first. It waits for the end of loading,
    // whether that succeeded or not, so the failure test can use it too.
    std::shared_ptr<ResoureDetailViewController> openDetail(UiDriver& ui, const std::string& id)
    {
        auto detail = std::make_shared<ResoureDetailViewController>(id);
        ui = show(detail);
        EXPECT_TRUE(MainLoopWait::until([&] { return !detail->isLoading(); }));
        ui.finishAnimations();
        return detail;
    }

    RangeFileServer files{RangeFileServer::makeContent(40000)};
};

// Takes one file through its whole course: a transfer held at a known byte, a pause from the
// sheet, a second transfer for the rest, then the preview.
TEST_F(ResourceDetailTest, ADownloadResumesAfterAPauseAndTheButtonThenOpensTheFile)
{
    community.on("api/res/getresinfo", detailReply(31, "第一单元口算"));
    UiDriver ui;
    auto detail = openDetail(ui, "31");
    EXPECT_EQ(community.calls("api/res/getresinfo").back().field("res_id"), "31");
    EXPECT_TRUE(ui.shows("第一单元口算"));
    EXPECT_TRUE(ui.shows("40KB"));
    EXPECT_TRUE(ui.shows("12"));
    EXPECT_GE(detail->otherInfoView()->frame().y(), detail->resourceIntroView()->frame().maxY())
        << "the other facts lie below the introduction";
    saveScreenshot("resource-detail.png");
    ASSERT_TRUE(ui.findById("download"));
    // The stored name is made of the resource's id, an underscore, its name and the extension. The
    // id keeps resources of the same title apart.
    const std::string target = *DownloadFolder::targetPath("31_第一单元口算.pdf");
    EXPECT_EQ(*detail->localPath(), target);

    // Must be set before the tap. The host goes quiet after 16000 of the 40000 bytes, so the pause
    // always falls at the same place and never after the file is complete.
    files.stallNextAfter(16000);
    ASSERT_TRUE(ui.tapId("download"));
    auto running = [&] { return DownloadManager::shared().running(target); };
    // running(target) is empty until the transfer exists, so it is tested before done() is called
    // on it.
    ASSERT_TRUE(MainLoopWait::until([&] { return running() && running()->done() == 16000; }));
    ui.finishAnimations();
    saveScreenshot("resource-detail-download.png");
    // A tap outside leaves the sheet; its cancel button pauses.
    ui.tapAt(platform::Point(10, 500));
    ASSERT_TRUE(ui.find("取消")) << "a tap outside does not close the sheet";
    ASSERT_TRUE(ui.tap("取消"));
    ui.finishAnimations();
    ASSERT_TRUE(ui.findById("download")) << "a paused download leaves the button on download";

    ASSERT_TRUE(ui.tapId("download"));
    ASSERT_TRUE(MainLoopWait::until([&] { return ui.findById("open") != nullptr; }));
    // Comparing all the bytes shows that the 16000 from before the pause and the 24000 after it
    // were joined without a gap or an overlap.
    EXPECT_EQ(readWholeFile(target), files.content());
    EXPECT_NE(files.http.requests().back().header("Range"), "") << "the second transfer resumed";
    EXPECT_TRUE(ui.showsOverlayText("下载成功"));

    ui.finishAnimations();
    ASSERT_TRUE(ui.tapId("open"));
    ui.finishAnimations();
    auto preview = ui.topScreenAs<platform::DocumentPreviewController>();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->filePath(), target);
    // Presented alone it looks as it looks from anywhere, under the resource's
    // own name, not the name it is stored under on the device.
    expectPreviewLook(ui, "第一单元口算.pdf");
}

// The button depends on whether this resource's own file is in the folder. The file is therefore
// written before the screen opens, and only under id 31.
TEST_F(ResourceDetailTest, AFileOfTheResourceOpensAtOnceAndAnotherOfTheSameTitleDoesNot)
{
    writeWholeFile(*DownloadFolder::targetPath("31_口算.pdf"), "%PDF-1.4 mine");
    // Answers with the id it was asked for, so one handler serves both resources and they differ
    // in nothing but the id.
    community.on("api/res/getresinfo", [this](const testsupport::CommunityCall& call) {
        return testsupport::LoopbackReply::json(detailReply(std::stoi(call.field("res_id")), "口算"));
    });
    UiDriver ui;
    openDetail(ui, "31");
    EXPECT_TRUE(ui.findById("open"));
    UiDriver other;
    openDetail(other, "32");
    EXPECT_TRUE(other.findById("download")) << "a resource of the same title has its own file";
    // Neither screen has touched the file host: opening a detail transfers nothing until the user
    // asks for it.
    EXPECT_EQ(files.http.requestCount(), 0u);
}

// Tries no text, a short one and one of several lines, with the same three checks for each: the
// height, the parts inside and the place of the facts below.
TEST_F(ResourceDetailTest, TheIntroductionGrowsWithItsTextNeverBelowItsCaptionAndPushesTheFactsDown)
{
    const struct {
        const char* info;
        bool grows;
    } cases[] = {{"", false}, {"口算", false},
        {"第一单元的口算题,每天十分钟,巩固加减法。请家长在孩子做完后检查并签字。错题请订正后再交给老师。"
         "第二单元的应用题,每天两道,读题画图再列式。",
            true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        Json reply = detailReply(31, "口算");
        reply["obj"]["res_info"] = c.info;
        community.on("api/res/getresinfo", reply);
        UiDriver ui;
        auto detail = openDetail(ui, "31");
        const platform::Rect intro = detail->resourceIntroView()->frame();
        // The 2 is what the block's frame adds to the height of its parts. Where `grows` is false,
        // this check and the next together fix the height at exactly kIntroCaptionHeight + 2; a
        // longer text must exceed it.
        EXPECT_EQ(intro.height() > ResoureDetailViewController::kIntroCaptionHeight + 2, c.grows);
        EXPECT_GE(intro.height(), ResoureDetailViewController::kIntroCaptionHeight + 2);
        // The caption, the text and both backgrounds are as high as the block within its frame.
        for (const auto& part : detail->resourceIntroView()->subviews())
            EXPECT_EQ(part->frame().height(), intro.height() - 2) << part->className();
        // The facts begin exactly where the introduction ends, with neither a gap nor an overlap,
        // whatever height the text has given it.
        EXPECT_EQ(detail->otherInfoView()->frame().y(), intro.maxY());
    }
}

TEST_F(ResourceDetailTest, NoResourceShowsTheFailureAndNoButton)
{
    Json noPath = detailReply(31, "口算");
    // An answer with result 1 can still be unusable: without its download path it is treated like
    // a refusal, with the same message, no button and no stored detail.
    noPath["obj"].erase("remote_download_path");
    const Json replies[] = {Json{{"result", 0}, {"desc", "资源不存在"}, {"obj", Json::object()}}, noPath};
    for (const Json& reply : replies) {
        SCOPED_TRACE(reply.dump());
        community.on("api/res/getresinfo", reply);
        UiDriver ui;
        auto detail = openDetail(ui, "31");
        EXPECT_TRUE(ui.showsOverlayText("获取数据失败"));
        EXPECT_FALSE(detail->downloadButton());
        EXPECT_FALSE(detail->resourcedetail());
    }
}
