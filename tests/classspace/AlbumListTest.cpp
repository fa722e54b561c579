// The album list against the fake community platform: the class shown first,
// the rows of either mode, paging, class switches whose late replies are
// dropped, the class chooser's height, the form for a new album, and closing
// when presented as the root of a stack.
#include "ClassSpaceFixture.h"
#include "support/HostileReplies.h"

#include "classspace/AlbumsClassCell.h"
#include "classspace/AlbumsClassDetailViewController.h"
#include "classspace/AlbumsClassViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"

#include <atomic>

using namespace hs;
using namespace classspacetest;

namespace {

// `count` albums from id `first`, owned by 小明妈妈.
Json albumPage(int count, int first = 1)
{
    // One number serves as id, name suffix and the album's third argument, so albumPage(2, 20)
    // gives 相册20 and 相册21 with ids 20 and 21. Pages whose `first` values lie at least `count`
    // apart therefore share no ids.
    Json page = Json::array();
    for (int i = 0; i < count; ++i)
        page.push_back(album(first + i, "相册" + std::to_string(first + i), first + i));
    return page;
}

// Tests work through `list`, which open() replaces on each call. A test that needs to act before
// the first reply builds the controller itself and must assign it to `list` before calling
// settle() or names().
class AlbumListTest : public ClassSpaceTest {
protected:
    // The type is set before the page is shown, since the first request and the title already
    // depend on it. The call returns after the first page of albums has been answered.
    std::shared_ptr<AlbumsClassViewController> open(unsigned type)
    {
        list = std::make_shared<AlbumsClassViewController>();
        list->setType(type);
        show(list);
        settle();
        return list;
    }

    // Waits for both kinds of request, then runs queued interface work so that rows and overlays
    // reflect the reply. A timeout is recorded as a failure but does not stop the test, so later
    // checks may fail as a consequence.
    void settle()
    {
        EXPECT_TRUE(until([&] { return !list->isLoading() && !list->isCreating(); }));
        ui().runPending();
    }

    // Asks the controller for its cells directly instead of reading what the table has on screen,
    // so rows below the fold are included. Each entry is the name, a space and the count, such as
    // "运动会 12张".
    std::vector<std::string> names()
    {
        std::vector<std::string> shown;
        auto& table = *list->tableView();
        for (int row = 0; row < list->numberOfRowsInSection(table, 0); ++row) {
            auto cell = std::dynamic_pointer_cast<AlbumsClassCell>(
                list->cellForRowAtIndexPath(table, platform::IndexPath::forRow(row, 0)));
            // A cell of another class gives "?" in its place, so the comparison fails with the row
            // visible in the message instead of crashing on a null pointer.
            shown.push_back(cell ? cell->nameLabel()->text() + " " + cell->countLabel()->text() : "?");
        }
        return shown;
    }

    std::shared_ptr<AlbumsClassViewController> list;
};

TEST_F(AlbumListTest, EachModeAsksForItsAlbumsAndNamesTheRows)
{
    // The same album answers all three cases, so a difference in the row text comes from the
    // list's mode and not from the data.
    community.on("api/photo.getalbums", Json::array({album(5, "运动会", 12)}));
    // Type 0 is the class mode, which puts the owner's name before the album's. Types 1 and 7
    // expect identical results: a nonzero type counts as personal, not just the value 1.
    struct Case {
        unsigned type;
        const char* title;
        const char* classId;
        const char* row;
    } cases[] = {
        // The last of the user's classes comes first.
        {0, "班级相册", "102", "小明妈妈的运动会 12张"},
        {1, "个人相册", "", "运动会 12张"},
        {7, "个人相册", "", "运动会 12张"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        open(c.type);
        EXPECT_EQ(ui().navigationTitle(), c.title);
        const auto call = community.lastCall();
        EXPECT_TRUE(call.ok()) << call.describeProblems();
        EXPECT_EQ(call.path, "api/photo.getalbums");
        EXPECT_EQ(call.field("class_id"), c.classId);
        EXPECT_EQ(call.field("page"), "1");
        EXPECT_EQ(names(), std::vector<std::string>{c.row});
        // The class bar exists in class mode alone, so callers must check classBar() for null
        // before using it with other types.
        EXPECT_EQ(list->classBar() != nullptr, c.type == 0);
    }
    // `list` is still the page of the last case, type 7, so these two checks look at a personal
    // list.
    EXPECT_EQ(list->classBar(), nullptr);
    EXPECT_EQ(ui().findById("classSwitch"), nullptr);
}

TEST_F(AlbumListTest, AUserWithoutClassesAsksWithAnEmptyClassId)
{
    auto user = communityUser();
    user.clazz.clear();
    // The changed user has to be in place before open(), because the list picks its class when it
    // starts.
    CommunityClient::sharedClient().setUserInfo(user);
    community.on("api/photo.getalbums", Json::array());
    open(0);
    EXPECT_EQ(list->currentClassId(), "");
    EXPECT_EQ(list->classBar()->classLabel()->text(), "");
    // Presence is checked apart from the value: the field must be sent empty, not left out of the
    // request.
    EXPECT_TRUE(community.lastCall().hasField("class_id"));
    EXPECT_EQ(community.lastCall().field("class_id"), "");
}

TEST_F(AlbumListTest, AListOpenedBeforeTheCommunityStepShowsTheClassThatStepBrings)
{
    CommunityClient::sharedClient().setUserInfo(std::nullopt);
    // Just class 102 is answered with an album, so a row in the table proves that the second
    // request carried the right class.
    community.on("api/photo.getalbums", [](const testsupport::CommunityCall& call) {
        return testsupport::LoopbackReply::json(
            call.field("class_id") == "102" ? Json::array({album(5, "运动会", 12)}) : Json::array());
    });
    open(0);
    EXPECT_EQ(list->currentClassId(), "");

    // The user arrives while the page is already up. Running the pending work lets the page take
    // the class over without being reopened.
    CommunityClient::sharedClient().setUserInfo(communityUser());
    ui().runPending();
    // The last of the user's classes comes first, as when the class was known at the start.
    EXPECT_EQ(list->classBar()->classLabel()->text(), "二年级二(2)班");
    // The label was checked before this wait, because the class name must change without waiting
    // for the albums. The rows need the reply, so they are checked after it.
    settle();
    EXPECT_EQ(community.lastCall().field("class_id"), "102");
    EXPECT_EQ(names(), std::vector<std::string>({"小明妈妈的运动会 12张"}));
}

TEST_F(AlbumListTest, PagesAppendUntilAnEmptyOneAndAPullStartsAgainFromPageOne)
{
    std::atomic<int> lastPage{3};
    // Page n is answered with ids n*10 and n*10+1, so page 2 brings 20 and 21 and no two pages
    // overlap. Pages after the third are empty.
    community.on("api/photo.getalbums", [&](const testsupport::CommunityCall& call) {
        const int page = std::stoi(call.field("page"));
        return testsupport::LoopbackReply::json(page <= lastPage ? albumPage(2, page * 10) : Json::array());
    });
    open(1);
    for (int page = 2; page <= 4; ++page) {
        list->loadNextPage();
        settle();
        EXPECT_EQ(community.lastCall().field("page"), std::to_string(page));
    }
    // Pages 1 to 3 bring two albums each, 3 * 2 = 6, and page 4 adds none.
    EXPECT_EQ(list->records().size(), 6u) << "the empty fourth page leaves the rows";
    // An empty page still moves the page number on, unlike a failed one, which leaves it where it
    // was.
    EXPECT_EQ(list->currentPage(), 4);
    const size_t asked = community.calls().size();
    // The list remembers that it reached the end. Without that, a further pull-up would ask for
    // page 5.
    list->loadNextPage();
    settle();
    EXPECT_EQ(community.calls().size(), asked) << "nothing after an empty page";

    // Coming back (or a pull) asks for page 1 again, and the next pull-up for page 2.
    list->startLoading();
    settle();
    EXPECT_EQ(community.lastCall().field("page"), "1");
    // Two rows and not eight: the reply to page 1 replaces the six rows instead of being added to
    // them.
    EXPECT_EQ(list->records().size(), 2u);
    // The restart must also clear the memory of the empty page, or this call would ask nothing and
    // the list would stay at two rows.
    list->loadNextPage();
    settle();
    EXPECT_EQ(community.lastCall().field("page"), "2");
    EXPECT_EQ(list->records().size(), 4u);
}

TEST_F(AlbumListTest, AFailedPageKeepsTheRowsAndSaysSo)
{
    // Atomic because the reply handler reads it while the test changes it, and the handler may run
    // on another thread.
    std::atomic<bool> fail{false};
    community.on("api/photo.getalbums", [&](const testsupport::CommunityCall&) {
        return fail ? testsupport::LoopbackReply::text("<html></html>", "text/html", 500)
                    : testsupport::LoopbackReply::json(albumPage(2));
    });
    open(1);
    // Set after open() has settled, so there are two rows to lose when the next page fails.
    fail = true;
    list->loadNextPage();
    settle();
    EXPECT_TRUE(ui().showsOverlayText("通讯失败"));
    EXPECT_EQ(list->records().size(), 2u);
    // The number stays at the last page that came, so the next pull-up asks for page 2 again and
    // no page is skipped.
    EXPECT_EQ(list->currentPage(), 1);
    // Time passes between the two failures so that the second check for the message does not
    // simply find the first one.
    ui().advance(1.5);
    list->reloadFirstPage();
    settle();
    EXPECT_TRUE(ui().showsOverlayText("通讯失败"));
    // Reloading from page 1 must not empty the list up front: the old rows are given up when a
    // good reply arrives, not when the request is sent.
    EXPECT_EQ(list->records().size(), 2u);
    ui().finishAnimations();
    EXPECT_FALSE(ui().showsOverlayText("加载中..."))
        << "the overlay ends with the reply";
}

TEST_F(AlbumListTest, AReplyForTheClassLeftBehindIsDroppedAndTheShownClassAsksNothing)
{
    // Class 102 (shown first) answers slowly; class 101 at once.
    community.on("api/photo.getalbums", [&](const testsupport::CommunityCall& call) {
        // The two replies differ in size and ids: three albums from 200 for class 102, one album
        // with id 9 for class 101. Whichever reply ends up in the list can be told from the
        // records.
        auto reply = testsupport::LoopbackReply::json(
            call.field("class_id") == "102" ? albumPage(3, 200) : Json::array({album(9, "一班的相册")}));
        if (call.field("class_id") == "102")
            reply.delaySeconds = 0.5;
        return reply;
    });
    // open() cannot be used here: it waits for the first reply, and the switch has to happen while
    // that request is still out.
    list = std::make_shared<AlbumsClassViewController>();
    list->setType(0);
    UiDriver driver = show(list);
    ASSERT_TRUE(driver.tapId("classSwitch"));
    ASSERT_TRUE(driver.tap("一年级一(1)班"));
    // The class and its label change with the tap, before either reply is in. A reply can then be
    // compared with the class now shown.
    EXPECT_EQ(list->currentClassId(), "101");
    EXPECT_EQ(list->classBar()->classLabel()->text(), "一年级一(1)班");
    settle();
    // The list can stop loading on the newer reply alone, so the test also waits until the
    // platform has seen both requests.
    ASSERT_TRUE(until([&] { return community.calls("api/photo.getalbums").size() >= 2; }));
    // Until the slow reply has come back (or its request was dropped), then check it went nowhere.
    ASSERT_TRUE(testsupport::settleRequests());
    ui().runPending();
    // Three records here would mean that the late reply replaced the list, and four that it was
    // added. The size is asserted because the next line reads the first record.
    ASSERT_EQ(list->records().size(), 1u);
    EXPECT_EQ(list->records()[0].aid, 9);

    const size_t asked = community.calls().size();
    ASSERT_TRUE(driver.tapId("classSwitch"));
    ASSERT_TRUE(driver.tap("一年级一(1)班"));
    EXPECT_EQ(community.calls().size(), asked);
}

TEST_F(AlbumListTest, TheChooserOfTwentyClassesIsCappedAtTheViewLessFortyFourAndScrolls)
{
    // The new classes are copies of an existing one with their own id and name, so their other
    // fields stay valid. The ids run from 300 to 319, and the last is the one shown first.
    auto user = communityUser();
    const auto first = user.clazz.front();
    user.clazz.clear();
    for (int i = 0; i < 20; ++i) {
        auto clazz = first;
        clazz.id = std::to_string(300 + i);
        clazz.name = std::to_string(i + 1) + "班";
        user.clazz.push_back(clazz);
    }
    CommunityClient::sharedClient().setUserInfo(user);
    community.on("api/photo.getalbums", Json::array());
    open(0);
    EXPECT_EQ(list->currentClassId(), "319");
    // The view's height is set before the chooser opens, because the chooser's height is worked
    // out from it.
    list->view()->setFrame(platform::Rect(0, 64, 320, 460));
    ASSERT_TRUE(ui().tapId("classSwitch"));
    auto menu = list->classBar()->classMenu();
    ASSERT_TRUE(menu);
    // The view is 460 high, and 460 - 44 = 416 is left for the rows. The menu's frame is 9 higher
    // than that, 425 in all, and starts at 36.
    EXPECT_EQ(menu->frame(), platform::Rect(0, 36, 320, 416 + 9));
    EXPECT_TRUE(menu->tableview()->isScrollEnabled());
    // The button that opens the chooser also closes it. The menu is hidden, so the same object can
    // be asked about afterwards.
    ASSERT_TRUE(ui().tapId("classSwitch"));
    EXPECT_TRUE(menu->isHidden());
}

TEST_F(AlbumListTest, ARowOpensItsAlbumsGridWithTheAlbum)
{
    Json other = album(5, "运动会", 3);
    // The owner differs from the other tests' 小明妈妈, so the uid and title checked below must have
    // come from the album itself.
    other["uid"] = "2001";
    other["ownername"] = "王老师";
    community.on("api/photo.getalbums", Json::array({other}));
    // The grid sends its own request as soon as it is shown, so this route must exist before the
    // row is tapped.
    community.on("api/photo.get", Json::array());
    open(0);
    ASSERT_TRUE(ui().tap("王老师的运动会"));
    ui().finishAnimations();
    auto grid = ui().topScreenAs<AlbumsClassDetailViewController>();
    ASSERT_TRUE(grid);
    // The grid's title is the row's text with the owner in front, while the entity below keeps the
    // album's plain name.
    EXPECT_EQ(grid->title(), "王老师的运动会");
    EXPECT_EQ(grid->aid(), 5);
    EXPECT_EQ(grid->type(), 0u);
    EXPECT_EQ(grid->uid(), "2001");
    EXPECT_EQ(grid->entity().name, "运动会");
}

TEST_F(AlbumListTest, TheFormChecksNameAndDescriptionByLengthAndSendsTheNewAlbum)
{
    community.on("api/photo.getalbums", albumPage(1));
    // The handler reads this at each request, so one route first accepts an album and later
    // refuses one.
    std::atomic<int> result{1};
    community.on("api/photo.addalbum", [&](const testsupport::CommunityCall&) {
        return testsupport::LoopbackReply::json(Json{{"result", result.load()}});
    });
    open(1);
    UiDriver driver = ui();
    ASSERT_TRUE(driver.tapId("addAlbum"));
    ASSERT_TRUE(list->isCreateNewAlbumsShow());
    EXPECT_TRUE(driver.isOnScreen(*list->createForm()));
    // Fills the fields directly and submits with the button. A failed assertion inside the lambda
    // leaves only the lambda, and the test goes on.
    auto submit = [&](const std::string& name, const std::string& description) {
        list->nameField()->setText(name);
        list->descriptionField()->setText(description);
        ASSERT_TRUE(driver.tapId("doneAlbum"));
    };
    // The third case leaves both fields empty and expects the message about the name: the name is
    // checked first, and one alert is shown, not two.
    struct Refused {
        const char* name;
        const char* description;
        const char* message;
    } refused[]
        = {{"", "描述", "相册名不能为空"}, {"名字", "", "相册描述不能为空"}, {"", "", "相册名不能为空"}};
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.message);
        submit(r.name, r.description);
        ASSERT_TRUE(driver.topAlert());
        EXPECT_EQ(driver.topAlert()->title(), "朗悦");
        EXPECT_EQ(driver.topAlert()->message(), r.message);
        // The alert has to be answered before the next case, or it would still be the top one when
        // that case looks for its own message.
        driver.answerAlert("确定");
        EXPECT_TRUE(list->isCreateNewAlbumsShow()) << "the form stays";
    }
    EXPECT_TRUE(community.calls("api/photo.addalbum").empty());

    // Blanks are content.
    const size_t asked = community.calls("api/photo.getalbums").size();
    submit(" ", " ");
    EXPECT_FALSE(list->isCreateNewAlbumsShow()) << "the form leaves before the request";
    EXPECT_FALSE(driver.isOnScreen(*list->createForm()));
    settle();
    auto calls = community.calls("api/photo.addalbum");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].ok()) << calls[0].describeProblems();
    EXPECT_EQ(calls[0].field("name"), " ");
    EXPECT_EQ(calls[0].field("description"), " ");
    EXPECT_TRUE(ui().showsOverlayText("添加成功"));
    EXPECT_GT(community.calls("api/photo.getalbums").size(), asked) << "the new album is read in";

    // Lets the success message go before the refused attempt shows its own.
    ui().advance(1.5);
    result = 0;
    ASSERT_TRUE(driver.tapId("addAlbum"));
    // Both fields held a blank from the last submission, so an empty text shows that opening the
    // form cleared them.
    EXPECT_EQ(list->nameField()->text(), "") << "opening the form again empties it";
    EXPECT_EQ(list->descriptionField()->text(), "");
    submit("春游", "植物园");
    settle();
    EXPECT_TRUE(ui().showsOverlayText("添加失败"));
}

TEST_F(AlbumListTest, ReturnInTheDescriptionSubmitsAndItsLengthStopsAt140)
{
    community.on("api/photo.getalbums", albumPage(1));
    community.on("api/photo.addalbum", Json{{"result", 1}});
    open(1);
    UiDriver driver = ui();
    ASSERT_TRUE(driver.tapId("addAlbum"));
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    // The shared keyboard types into whichever field has the focus, so the name field is tapped
    // first.
    ASSERT_TRUE(driver.tap(*list->nameField()));
    keyboard.type("秋游");
    ASSERT_TRUE(keyboard.pressReturn());
    ASSERT_TRUE(list->descriptionField()->isFirstResponder())
        << "Return in the name goes on to the description";

    // A paste past 140 units keeps what fits and the page says so; at 140 a key
    // is refused with the same words; deletions are taken.
    list->descriptionField()->setText(std::string(139, 'a'));
    // 139 characters are within the limit, so setting them shows no message. One place is left.
    EXPECT_FALSE(driver.showsOverlayText("最多输入140字"));
    // The paste counts as taken although just one of its three characters fits: 139 + 1 = 140, so
    // "b" stays and "cd" is dropped.
    ASSERT_TRUE(keyboard.paste("bcd"));
    EXPECT_EQ(list->descriptionField()->text(), std::string(139, 'a') + "b");
    EXPECT_TRUE(driver.showsOverlayText("最多输入140字"));
    // The message from the paste must be gone, or it would be mistaken for the one that the
    // refused key brings.
    driver.advance(3);
    keyboard.type("e");
    EXPECT_EQ(list->descriptionField()->length(), 140u);
    EXPECT_TRUE(driver.showsOverlayText("最多输入140字"));
    ASSERT_TRUE(keyboard.deleteBackward());
    EXPECT_EQ(list->descriptionField()->length(), 139u);
    // The deletion took the "b" away and left 139, so this "c" is accepted and fills the text to
    // 140 again.
    ASSERT_TRUE(keyboard.type("c"));

    // Return still submits at the full length, because it is handled as a command and not counted
    // as a character.
    ASSERT_TRUE(keyboard.pressReturn());
    settle();
    auto calls = community.calls("api/photo.addalbum");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].field("name"), "秋游");
    EXPECT_EQ(calls[0].field("description"), std::string(139, 'a') + "c");
    EXPECT_FALSE(list->isCreateNewAlbumsShow());
}

TEST_F(AlbumListTest, PresentedAsTheRootOfAStackTheBackButtonDismissesIt)
{
    community.on("api/photo.getalbums", albumPage(1));
    // A plain controller goes up first, so that the fixture's stack exists and has something to
    // present from.
    UiDriver driver = show(std::make_shared<platform::ViewController>());
    list = std::make_shared<AlbumsClassViewController>();
    list->setType(0);
    // The list is the first page of its own stack, so there is nothing beneath it to pop to, and
    // going back has to dismiss the whole stack.
    auto stack = std::make_shared<platform::NavigationController>(list);
    navigation->presentViewController(stack, false);
    driver.finishAnimations();
    settle();
    ASSERT_EQ(driver.modalStack().back(), stack);
    // The number is compared before and after, so the check does not depend on how many stacks the
    // fixture presents itself.
    const size_t presented = driver.modalStack().size();
    list->onBack();
    driver.finishAnimations();
    EXPECT_EQ(driver.modalStack().size(), presented - 1);
}

} // namespace
