// The older shell's chat banner ("ShowNotifition") answered by the pages that
// listen for it: while such a page is on screen the older chat screen comes
// over it in a stack of its own; a page that has left the screen is silent.
#include "ShellFixture.h"

#include "account/PasswordSetViewController.h"
#include "addressbook/TableViewController.h"
#include "chat/ChatViewController.h"
#include "classspace/AlbumCommentViewController.h"
#include "classspace/AlbumDetailViewController.h"
#include "classspace/AlbumViewController.h"
#include "classspace/PhotoViewController.h"
#include "community/AlbumComment_sqViewController.h"
#include "community/Photo_sqViewController.h"
#include "discussion/AddCommentVC.h"
#include "discussion/TalkAddCommentVC.h"
#include "discussion/TalkAddViewController.h"
#include "discussion/TalkCommentViewController.h"
#include "discussion/TalkDetailStatusVC.h"
#include "discussion/TalkListViewController.h"
#include "discussion/TwiterListViewController.h"
#include "discussion/TwitterCommentViewController.h"
#include "discussion/TwitterVC.h"
#include "discussion/ZJTDetailStatusVC.h"
#include "familyschool/ContactViewController.h"
#include "familyschool/FamilySchoolViewController.h"
#include "familyschool/MutableSelectViewController.h"
#include "familyschool/NewSmsViewController.h"
#include "familyschool/OfficeMessageViewController.h"
#include "familyschool/SMSDetailViewController.h"
#include "familyschool/SearchViewController.h"
#include "settings/InfoSetViewController.h"
#include "support/HostileReplies.h"
#include "widgets/BGPhoViewController.h"
#include "widgets/ShowPhotoViewController.h"

#include "platform/foundation/NotificationCenter.h"

#include <functional>

using namespace hs;
using namespace platform;

namespace {

// Posts the banner's notification and judges the answer by which screen is in front afterwards. A
// test shows its page, lets the animations end, taps the banner and expects the chat, which the
// helper closes again so that the page is uncovered for the next step. Pushing a plain page over
// it then shows whether the covered page keeps silent. One test runs this over a table of pages,
// one follows a page that stops listening after its first covering, and one takes a page that does
// not listen but opens the chat when called directly.
class ChatBannerAnswersTest : public ShellTest {
protected:
    // No banner view is involved: the notification stands for the tap. The name must keep this
    // exact spelling, since observers are matched by it.
    static void tapBanner() { NotificationCenter::defaultCenter().post("ShowNotifition"); }

    // The chat screen in front, the root of a stack of its own, or a failure.
    ::testing::AssertionResult chatInFront(UiDriver& ui)
    {
        // Null when the front screen is of another class; the failure text then names that class.
        auto chat = ui.topScreenAs<ChatViewController>();
        if (!chat)
            return ::testing::AssertionFailure() << "in front: " << ui.topScreen()->className();
        // The null check has to come first, as the second half dereferences the controller. A chat
        // pushed onto the page's own stack would have another screen at the front of that stack
        // and fail here.
        if (!chat->navigationController() || chat->navigationController()->viewControllers().front() != chat)
            return ::testing::AssertionFailure() << "the chat is not the root of a stack of its own";
        return ::testing::AssertionSuccess();
    }

    // The banner is tapped: the chat must come in front; it is closed again.
    void tapBannerExpectingTheChat(UiDriver& ui)
    {
        tapBanner();
        ui.finishAnimations();
        // A fatal assertion leaves this helper but not its caller, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE. Leaving here also keeps the next line from dismissing a screen
        // that is not the chat.
        ASSERT_TRUE(chatInFront(ui));
        // The chat lies over the page in a stack of its own, so that stack is dismissed, not
        // popped. If it stayed, a page pushed later by cover() would not be the one in front.
        ui.topScreen()->navigationController()->dismissViewController(false);
        ui.finishAnimations();
    }

    // Another page pushed over the one in front.
    ViewController::Ptr cover(UiDriver& ui)
    {
        // A bare controller with no banner handling added: if a chat appears after the next tap,
        // it was the covered page that answered.
        auto page = std::make_shared<ViewController>();
        navigation->pushViewController(page, false);
        ui.finishAnimations();
        return page;
    }
};

// Holds a factory, not a finished page, so that a page comes into being when its turn comes. A
// page that listens from its creation could otherwise answer during another page's turn. The name
// is used for the failure trace.
struct ListeningPage {
    const char* name;
    std::function<ViewController::Ptr()> make;
};

} // namespace

TEST_F(ChatBannerAnswersTest, EachListeningPageAnswersWhileOnScreenOnly)
{
    // The factories return pointers to different classes; std::function converts each to
    // ViewController::Ptr. A further listening page is covered by adding a row here.
    const std::vector<ListeningPage> pages = {
        {"timetable", [] { return std::make_shared<hs::TableViewController>(); }},
        {"password", [] { return std::make_shared<PasswordSetViewController>(); }},
        {"inbox refresh setting", [] { return std::make_shared<InfoSetViewController>(); }},
        {"single picture", [] { return std::make_shared<BGPhoViewController>(); }},
        {"attached picture preview", [] { return std::make_shared<ShowPhotoViewController>(); }},
        {"compose",
            [] {
                return std::make_shared<NewSmsViewController>(NewSmsViewController::Mode::New, std::nullopt);
            }},
        {"recipients", [] { return std::make_shared<ContactViewController>(); }},
        {"multiple selection",
            [] { return std::make_shared<MutableSelectViewController>(std::vector<std::string>{}); }},
        {"message box", [] { return std::make_shared<FamilySchoolViewController>(); }},
        {"office box", [] { return std::make_shared<OfficeMessageViewController>(); }},
        {"search", [] { return std::make_shared<SearchViewController>(); }},
        {"album grid", [] { return std::make_shared<AlbumViewController>(); }},
        {"photo grid", [] { return std::make_shared<AlbumDetailViewController>(); }},
        {"photo comments", [] { return std::make_shared<AlbumCommentViewController>(); }},
        {"community photo", [] { return std::make_shared<Photo_sqViewController>(); }},
        {"community photo comments", [] { return std::make_shared<AlbumComment_sqViewController>(); }},
        {"discussion", [] { return std::make_shared<TwiterListViewController>(); }},
        {"discussion post", [] { return std::make_shared<ZJTDetailStatusVC>(); }},
        {"discussion comments", [] { return std::make_shared<TwitterCommentViewController>("7"); }},
        {"discussion composer", [] { return std::make_shared<TwitterVC>("0"); }},
        {"discussion comment composer", [] { return std::make_shared<AddCommentVC>("7"); }},
        {"talk", [] { return std::make_shared<TalkListViewController>(); }},
        {"talk post", [] { return std::make_shared<TalkDetailStatusVC>(); }},
        {"talk comments", [] { return std::make_shared<TalkCommentViewController>(7, false); }},
        {"talk forwards", [] { return std::make_shared<TalkCommentViewController>(7, true); }},
        {"talk composer", [] { return std::make_shared<TalkAddViewController>(); }},
        {"talk comment composer", [] { return std::make_shared<TalkAddCommentVC>("7"); }},
    };
    for (const ListeningPage& page : pages) {
        SCOPED_TRACE(page.name);
        auto screen = page.make();
        UiDriver ui = show(screen);
        // Requests started by showing the page must be over before the tap, so that an alert
        // raised by a reply is there for the loop below to answer and does not turn up over the
        // chat.
        ASSERT_TRUE(testsupport::settleRequests());
        ui.finishAnimations();
        // Several alerts may be waiting, so the first button is pressed until none is left.
        while (ui.topAlert())
            ui.answerAlert(0);
        // A failure here ends the whole test, so the pages after it are not tried. The EXPECT at
        // the end of the round lets the loop go on.
        ASSERT_NO_FATAL_FAILURE(tapBannerExpectingTheChat(ui));

        // Covered by another page, it leaves the banner to the page in front.
        auto over = cover(ui);
        // The same page answered a moment ago, so silence now comes from its being covered and not
        // from a missing observer.
        tapBanner();
        ui.finishAnimations();
        EXPECT_EQ(ui.topScreen(), over);
    }
}

TEST_F(ChatBannerAnswersTest, TheMessageDetailListensFromItsCreationUntilItFirstLeaves)
{
    auto root = std::make_shared<ViewController>();
    UiDriver ui = show(root);
    // The detail goes over a plain root, giving the stack root, detail and later the covering
    // page. The pop further down removes just the last of these.
    auto detail = std::make_shared<SMSDetailViewController>();
    navigation->pushViewController(detail, false);
    ui.finishAnimations();
    ASSERT_NO_FATAL_FAILURE(tapBannerExpectingTheChat(ui));
    // Covered once, it no longer listens, also when it is in front again.
    cover(ui);
    navigation->popViewController(false);
    ui.finishAnimations();
    // Must hold before the second tap: if the detail were still covered, its silence would prove
    // nothing about whether it has stopped listening.
    ASSERT_EQ(ui.topScreen(), detail);
    tapBanner();
    ui.finishAnimations();
    EXPECT_EQ(ui.topScreen(), detail);
}

TEST_F(ChatBannerAnswersTest, TheFirstGenerationPhotoPageListensForNoBannerButCanShowTheChat)
{
    auto page = std::make_shared<PhotoViewController>();
    UiDriver ui = show(page);
    // The tap comes first, while nothing else has been called on the page, so its staying in front
    // shows that it does not answer the notification.
    tapBanner();
    ui.finishAnimations();
    EXPECT_EQ(ui.topScreen(), page);
    // Its handlers of the photo's notifications do nothing.
    page->showUser();
    page->gotoShow();
    EXPECT_EQ(ui.topScreen(), page);
    // Called directly, since the notification does not reach this page. The chat has to meet the
    // same condition as elsewhere: in front and at the root of its own stack.
    page->ShowNotifitionPage();
    ui.finishAnimations();
    EXPECT_TRUE(chatInFront(ui));
}
