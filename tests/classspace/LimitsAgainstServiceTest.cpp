// What the class-space screens let through, the stand-in service takes, and
// what it refuses the screen tells with the service's reason, keeping what was
// typed: a photo's comment as long as the bar takes, and an album's name past
// the service's 30 characters (the album form has no limit of its own).
#include "account/StandInServiceStart.h"

#include "classspace/AlbumsClassDetailBrowerVC.h"
#include "classspace/AlbumsClassDetailViewController.h"
#include "classspace/AlbumsClassViewController.h"
#include "clients/community/CommunityClient.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "widgets/MessageInputView.h"

#include <gtest/gtest.h>

using namespace hs;

namespace {

class LimitsAgainstServiceTest : public ScreenTest {
protected:
    void SetUp() override
    {
        service = startStandInService(platform::AppPaths::home() + "/service-data");
        // A fatal failure here skips the test body, but TearDown still runs, with no service to
        // stop.
        ASSERT_TRUE(service);
        auto& client = CommunityClient::sharedClient();
        // The client is shared by the whole process, so ids remembered from an earlier test are
        // dropped before signing in.
        client.forgetCommunityIds();
        std::optional<ServiceResult<CommunityUserInfo>> user;
        MainLoopWait wait;
        // The result is stored before the signal is given, so it is there when the wait returns.
        client.signIn("parent01", "123456", "3", [&user, signal = wait.signal()](ServiceResult<CommunityUserInfo> r) {
            user.emplace(std::move(r));
            signal();
        });
        ASSERT_TRUE(wait.wait());
        // An empty optional means no answer was stored, a result that is not ok means the sign-in
        // was refused; both end the set-up.
        ASSERT_TRUE(user && user->ok()) << "parent01 did not sign in to the community";
    }
    void TearDown() override
    {
        CommunityClient::sharedClient().setUserInfo(std::nullopt);
        CommunityClient::sharedClient().setAccess_token(std::nullopt);
        // Null when SetUp failed to start it.
        if (service)
            service->stop();
        ServerConfig::reset();
    }

    // Returns the first column of the first row, or -1 when the query yields no row, which keeps
    // that apart from a count of 0. `text` is bound to the single placeholder in `sql`, so it
    // needs no quoting.
    long long rowsHolding(const std::string& sql, const std::string& text)
    {
        const auto row = service->context().store.queryOne(sql, {text});
        return row ? service::number(*row, 0) : -1;
    }
    // `n` counts repeats of `one`, not bytes: 30 times "秋" is 30 characters but 90 bytes in UTF-8.
    static std::string characters(size_t n, const std::string& one)
    {
        std::string out;
        for (size_t i = 0; i < n; ++i)
            out += one;
        return out;
    }

    std::unique_ptr<service::StandInService> service;
};

TEST_F(LimitsAgainstServiceTest, APhotosCommentAsLongAsTheBarTakesIsKeptAndARefusalSaysWhyAndKeepsIt)
{
    // parent01's own class album "春游" of class 101, its photos 5 and 6.
    ClassPhotoGetAlbumsModel album;
    album.aid = 3;
    album.uid = "3001";
    album.name = "春游";
    auto grid = std::make_shared<AlbumsClassDetailViewController>();
    grid->setEntity(album);
    grid->setTitle("春游");
    grid->setAid(3);
    grid->setType(1);
    grid->setUid("3001");
    show(grid);
    UiDriver driver = ui();
    // The first cell can be asked for only after the photos have arrived and the pending work has
    // run.
    ASSERT_TRUE(MainLoopWait::until([&] { return !grid->isLoading(); }));
    driver.runPending();
    auto cell = grid->collectionView()->cellForItemAtIndexPath(platform::IndexPath::forRow(0, 0));
    ASSERT_TRUE(cell && driver.tap(*cell));
    driver.finishAnimations();
    auto page = driver.topScreenAs<AlbumsClassDetailBrowerVC>();
    ASSERT_TRUE(page);
    // Waits until comments are neither loading nor being sent, both in the same look, so that a
    // reload of the list after a send is waited for too.
    auto settle = [&] {
        EXPECT_TRUE(MainLoopWait::until([&] { return !page->isLoadingComments() && !page->isSending(); }));
        driver.runPending();
    };
    settle();
    // Kept so that the same photo can be deleted from the store later on.
    const std::string photo = page->photoEntity().pid;

    // Typed on and on, the bar takes as many characters as it holds; all of them are kept.
    auto& bar = *page->inputView();
    ASSERT_TRUE(driver.tap(*bar.textView));
    platform::Keyboard::sharedKeyboard().type(characters(140, "好"));
    // Read back from the bar, since it may hold less than the 140 characters typed; the stored row
    // and the listed comment are compared with this text.
    const std::string typed = bar.textView->text();
    // The limit is counted in UTF-16 units. "好" is one unit, so here units and characters agree.
    EXPECT_EQ(platform::Utf16::length(typed), MessageInputView::kTextViewMaximumCount);
    ASSERT_TRUE(driver.tap(*bar.sendButton));
    settle();
    EXPECT_TRUE(driver.showsOverlayText("发送成功"));
    EXPECT_EQ(bar.textView->text(), "");
    // A count of 1 for the full text shows that it was neither shortened nor stored twice.
    EXPECT_EQ(rowsHolding("SELECT COUNT(*) FROM community_comments WHERE target = 'photo' AND content = ?", typed), 1);
    ASSERT_TRUE(page->arrayList());
    EXPECT_EQ(page->arrayList()->back().text, typed) << "the comment is listed";

    // Refused (the photo went meanwhile): the service's reason, and the text stays.
    driver.advance(2.5);
    // Deleted straight in the store, so the open page does not know that its photo is gone and
    // still sends the comment.
    service->context().store.update("DELETE FROM community_photos WHERE id = ?", {photo});
    ASSERT_TRUE(driver.tap(*bar.textView));
    platform::Keyboard::sharedKeyboard().type("真好看");
    ASSERT_TRUE(driver.tap(*bar.sendButton));
    settle();
    EXPECT_TRUE(driver.showsOverlayText("无权查看该照片"));
    // The bar is emptied after a success, as checked above, but not after a refusal, so the user
    // can send the text again.
    EXPECT_EQ(bar.textView->text(), "真好看");
}

TEST_F(LimitsAgainstServiceTest, AnAlbumNamePastTheServicesCapIsRefusedWithTheReasonAndTheFormComesBackAsTyped)
{
    auto list = std::make_shared<AlbumsClassViewController>();
    list->setType(1);
    show(list);
    UiDriver driver = ui();
    auto settle = [&] {
        EXPECT_TRUE(MainLoopWait::until([&] { return !list->isLoading() && !list->isCreating(); }));
        driver.runPending();
    };
    settle();
    // Opens the form and taps each field before typing, because the keyboard types into whichever
    // field has the focus. A failed ASSERT in here leaves only this function, not the test.
    auto fill = [&](const std::string& name, const std::string& description) {
        ASSERT_TRUE(driver.tapId("addAlbum"));
        ASSERT_TRUE(driver.tap(*list->nameField()));
        platform::Keyboard::sharedKeyboard().type(name);
        ASSERT_TRUE(driver.tap(*list->descriptionField()));
        platform::Keyboard::sharedKeyboard().type(description);
    };
    // One character over the cap of 30.
    const std::string name = characters(31, "秋");
    fill(name, "一(1)班秋游");
    ASSERT_TRUE(driver.tapId("doneAlbum"));
    settle();
    EXPECT_TRUE(driver.showsOverlayText("相册名称过长,最多30字"));
    EXPECT_TRUE(list->isCreateNewAlbumsShow()) << "the form comes back";
    EXPECT_TRUE(driver.isOnScreen(*list->createForm()));
    EXPECT_EQ(list->nameField()->text(), name);
    EXPECT_EQ(list->descriptionField()->text(), "一(1)班秋游");
    EXPECT_EQ(rowsHolding("SELECT COUNT(*) FROM community_albums WHERE name = ?", name), 0);

    // One character less: taken, and listed.
    driver.advance(2.5);
    // The tap brings the focus back to the name, and one deletion turns the 31 characters into 30.
    // The ASSERT on the text below confirms that before the form is sent again.
    ASSERT_TRUE(driver.tap(*list->nameField()));
    platform::Keyboard::sharedKeyboard().deleteBackward();
    const std::string shorter = characters(30, "秋");
    ASSERT_EQ(list->nameField()->text(), shorter);
    ASSERT_TRUE(driver.tapId("doneAlbum"));
    settle();
    EXPECT_TRUE(driver.showsOverlayText("添加成功"));
    EXPECT_FALSE(list->isCreateNewAlbumsShow());
    // The description was not typed a second time, so finding it in the stored row shows that the
    // form sent what it had kept from the refused try.
    EXPECT_EQ(rowsHolding("SELECT COUNT(*) FROM community_albums WHERE name = ? AND description = '一(1)班秋游'",
                  shorter),
        1);
}

} // namespace
