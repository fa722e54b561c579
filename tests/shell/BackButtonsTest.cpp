// Every screen that names its own back button shows that button (picture,
// size, where its picture sits) and leaves through it when a person taps it.
#include "ShellFixture.h"

#include "account/DetailOfMyOrderViewController.h"
#include "account/FindPwdViewController.h"
#include "account/MyAccountManageViewController.h"
#include "account/MyBindingViewController.h"
#include "account/MyOrderViewController.h"
#include "account/MyUnBindingViewController.h"
#include "account/NickNameViewController.h"
#include "account/PasswordSetViewController.h"
#include "account/ResetPwdViewController.h"
#include "account/UserNameViewController.h"
#include "activity/QiangPiaoVC.h"
#include "addressbook/EditNumViewController.h"
#include "addressbook/QLNKeChengBianJiViewController.h"
#include "addressbook/QLNMoBanBianJiViewController.h"
#include "chat/ChatViewController.h"
#include "chat/FriendTableViewController.h"
#include "chat/IMContactListViewController.h"
#include "chat/QVDisplayMediaViewController.h"
#include "classspace/AlbumCommentViewController.h"
#include "classspace/AlbumDetailViewController.h"
#include "classspace/AlbumViewController.h"
#include "classspace/PhotoViewController.h"
#include "community/AlbumComment_sqViewController.h"
#include "community/AlbumDetail_sqViewController.h"
#include "community/Album_sqViewController.h"
#include "community/Photo_sqViewController.h"
#include "community/TabSQViewController.h"
#include "community/UploadPic_sqViewController.h"
#include "community/UploadProfileImage_sqViewController.h"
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
#include "familyschool/MutableSelectViewController.h"
#include "familyschool/MyEmailViewController.h"
#include "familyschool/OfficeMessageViewController.h"
#include "familyschool/QLNSendListViewController.h"
#include "familyschool/SearchViewController.h"
#include "news/PushMessageViewController.h"
#include "news/ReporterStationDetailViewController.h"
#include "news/ReporterStationViewController.h"
#include "resources/EducationWebViewController.h"
#include "resources/GrowthHelperViewController.h"
#include "resources/NetDiskViewController.h"
#include "resources/QuanXiaoTongViewController.h"
#include "resources/ResourceSearchViewController.h"
#include "resources/TGEducationViewController.h"
#include "resources/UploadNetdiskViewController.h"
#include "resources/VideoListViewController.h"
#include "resources/gameWebViewController.h"
#include "shell/ChangeSkinViewController.h"
#include "support/HostileReplies.h"
#include "widgets/BGPhoViewController.h"
#include "widgets/CropperViewController.h"
#include "widgets/ShowPhotoViewController.h"

#include "platform/foundation/AppPaths.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"

#include <functional>

using namespace hs;
using namespace platform;

namespace {

// The three back buttons a screen may name.
enum class Back {
    // The inset widens the area in which the picture is centred, so its middle moves by half of
    // 13, which is what the test measures.
    Page, // "back.png", 52 × 30, its picture 13 points further left (left content inset -13)
    Base, // "title_btn_back", 25 × 25, its picture in the middle
    // For this one the test checks the picture and the size, not the inset or the picture's
    // position.
    Icon, // "back_icon.png", 26 × 26
};

// How its opener shows the screen: pushed over another, or presented as the
// root of a navigation stack of its own.
enum class Opening { Pushed, Presented };

// One row of the table: how to build a screen, which button it must show and how it is opened. The
// name only labels failures.
struct BackCase {
    const char* name;
    // A factory rather than a finished screen, so that construction waits until the case's turn,
    // after reset() has run.
    std::function<ViewController::Ptr()> make;
    Back back;
    // Decides what leaving means: a pushed screen has to be popped, a presented one has to be
    // dismissed.
    Opening opening;
};

// Wraps a screen's constructor call for later use. Screen is named by the caller and the argument
// types are deduced, which is why the table spells out std::string("7") and 7LL: a bare literal
// would be stored as a const char* or an int. Screen must derive from ViewController for the
// pointer to convert.
template<class Screen, class... Args>
std::function<ViewController::Ptr()> made(Args... args)
{
    // Captures copies, because the parameters are gone by the time the factory runs; references
    // would dangle. The copies stay in the closure, so calling it again would build another screen
    // from the same values.
    return [args...] { return std::make_shared<Screen>(args...); };
}

// Adds nothing to the shell fixture; it only names the suite.
class BackButtonsTest : public ShellTest { };

// Takes every screen through the same steps: open it over a plain root, let it settle, check the
// left bar button, tap it and expect the root again. To cover a new screen, add a row to the
// table; the loop needs a change only for a new kind of button or opening.
TEST_F(BackButtonsTest, EveryScreenShowsTheBackButtonItNamesAndLeavesThroughIt)
{
    using enum Back;
    using enum Opening;
    // Needed by one case, the net-disk folder chooser, whose factory keeps its own copy.
    const std::string media = AppPaths::home() + "/Media";
    // Grouped by button kind. The opening is set per row and does not follow from the button: Page
    // and Base screens occur with both. Constructor arguments are just enough to build the screen,
    // such as an empty selection or an expired delegate.
    const std::vector<BackCase> cases = {
        // The older pages' own "back.png".
        {"password reset", made<ResetPwdViewController>(), Page, Presented},
        {"message search", made<SearchViewController>(), Page, Pushed},
        {"multiple selection", made<MutableSelectViewController>(std::vector<std::string>{}), Page,
            Presented},
        {"family-number editor", made<EditNumViewController>(), Page, Presented},
        {"single picture", made<BGPhoViewController>(), Page, Pushed},
        {"picked picture", made<ShowPhotoViewController>(), Page, Presented},
        {"terminal album grid", made<AlbumViewController>(), Page, Presented},
        {"terminal photo grid", made<AlbumDetailViewController>(), Page, Presented},
        {"terminal photo page", made<PhotoViewController>(), Page, Presented},
        {"terminal photo comments", made<AlbumCommentViewController>(), Page, Presented},
        {"chat contacts", made<IMContactListViewController>(), Page, Presented},
        {"older community tab", made<TabSQViewController>(), Page, Presented},
        {"community album grid", made<Album_sqViewController>(), Page, Presented},
        {"community photo grid", made<AlbumDetail_sqViewController>(), Page, Presented},
        {"community photo", made<Photo_sqViewController>(), Page, Presented},
        {"community photo comments", made<AlbumComment_sqViewController>(), Page, Pushed},
        {"community upload", made<UploadPic_sqViewController>(), Page, Presented},
        {"community profile upload", made<UploadProfileImage_sqViewController>(), Page, Presented},
        {"resource search", made<ResourceSearchViewController>(std::weak_ptr<ResourceSearchDelegate>{}), Page,
            Pushed},
        {"older net disk", made<NetDiskViewController>(), Page, Pushed},
        {"net-disk folder chooser", made<UploadNetdiskViewController>(media, true), Page, Presented},
        {"video list", made<VideoListViewController>(), Page, Presented},
        {"reporter station", made<ReporterStationViewController>(), Page, Presented},
        {"school news", made<ReporterStationDetailViewController>(), Page, Presented},
        {"talk list", made<TalkListViewController>(), Page, Pushed},
        {"discussion list", made<TwiterListViewController>(), Page, Presented},
        {"discussion post", made<ZJTDetailStatusVC>(), Page, Presented},
        {"talk post", made<TalkDetailStatusVC>(), Page, Pushed},
        {"talk comments", made<TalkCommentViewController>(7LL, false), Page, Pushed},
        {"discussion comments", made<TwitterCommentViewController>(std::string("7")), Page, Presented},
        {"post composer", made<TwitterVC>(std::string("0")), Page, Presented},
        {"talk composer", made<TalkAddViewController>(), Page, Pushed},
        {"comment composer", made<AddCommentVC>(std::string("7")), Page, Presented},
        {"talk comment composer", made<TalkAddCommentVC>(std::string("7")), Page, Pushed},
        // The base screen's "title_btn_back", or the same button made by the screen.
        {"user name", made<UserNameViewController>(), Base, Presented},
        {"skin choice", made<ChangeSkinViewController>(), Base, Presented},
        {"crop", made<CropperViewController>(), Base, Presented},
        {"account management", made<MyAccountManageViewController>(), Base, Pushed},
        {"binding", made<MyBindingViewController>(), Base, Pushed},
        {"unbinding", made<MyUnBindingViewController>(), Base, Pushed},
        {"password change", made<PasswordSetViewController>(), Base, Presented},
        {"nickname", made<NickNameViewController>(), Base, Pushed},
        {"subscribed services", made<MyOrderViewController>(), Base, Pushed},
        {"service detail", made<DetailOfMyOrderViewController>(), Base, Pushed},
        {"office box", made<OfficeMessageViewController>(), Base, Pushed},
        {"office springboard", made<MyEmailViewController>(), Base, Presented},
        {"score sending", made<QLNSendListViewController>(), Base, Pushed},
        {"timetable day editor", made<QLNMoBanBianJiViewController>(std::string("1")), Base, Presented},
        {"timetable template editor",
            made<QLNKeChengBianJiViewController>(std::string("1"), std::vector<TableLessonMsg>{}), Base,
            Presented},
        {"media display", made<QVDisplayMediaViewController>(), Base, Pushed},
        {"older chat", made<ChatViewController>(), Base, Presented},
        {"friends", made<FriendTableViewController>(), Base, Pushed},
        {"tickets", made<QiangPiaoVC>(), Base, Pushed},
        {"partner web page", made<EducationWebViewController>(std::string()), Base, Pushed},
        {"courses", made<QuanXiaoTongViewController>(std::string("o"), std::string("t")), Base, Pushed},
        {"education introduction", made<TGEducationViewController>(), Base, Pushed},
        {"growth helper", made<GrowthHelperViewController>(std::string("o"), std::string("t")), Base, Pushed},
        {"member centre", made<gameWebViewController>(), Base, Presented},
        {"pushed notice", made<PushMessageViewController>(), Base, Presented},
        // The sign-in screen's forms have a back icon of their own.
        {"registration", made<FindPwdViewController>(), Icon, Presented},
    };
    for (const BackCase& c : cases) {
        // With this many cases sharing the same checks, the trace is what tells which screen
        // failed.
        SCOPED_TRACE(c.name);
        // Has to come before c.make(), so that the screen is constructed after the reset and not
        // before it.
        reset();
        // A bare controller that serves as the landmark: leaving the screen must uncover exactly
        // this object.
        auto root = std::make_shared<ViewController>();
        UiDriver ui = show(root);
        auto screen = c.make();
        // A presented screen becomes the root of its own navigation stack, so there is nothing
        // beneath it to pop to and its back button must dismiss the whole stack. A pushed one
        // shares the stack with root.
        if (c.opening == Pushed)
            navigation->pushViewController(screen, false);
        else
            root->presentViewController(std::make_shared<NavigationController>(screen), false);
        // Requests started by opening the screen are let finish first, since their replies may
        // raise alerts or change what is shown.
        ASSERT_TRUE(testsupport::settleRequests());
        ui.finishAnimations();
        // Repeats because answering one alert can reveal another. The first button is chosen each
        // time, and the loop ends once no alert is on top.
        while (ui.topAlert())
            ui.answerAlert(0);
        // Guards the rest of the pass: a screen that closed itself or opened another over it would
        // make the button checks meaningless. Like the other ASSERT lines, a failure here ends the
        // whole test, so later cases do not run, whereas a failed EXPECT lets the loop go on.
        ASSERT_EQ(ui.topScreen(), screen);

        auto item = screen->navigationItem().leftBarButtonItem();
        ASSERT_TRUE(item);
        // The back button is a custom view inside the bar item. The cast gives null for a missing
        // view or one that is not a Button, and the assertion below stops before it is used.
        auto button = std::dynamic_pointer_cast<Button>(item->customView());
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->currentImage());
        // The picture's frame is read next, and it is only meaningful once the button has been
        // laid out.
        ui.layout();
        // This frame is in the button's own coordinates, which is why its middle is compared with
        // the button's bounds and not with its frame.
        const Rect picture = button->imageView()->frame();
        switch (c.back) {
        case Page:
            EXPECT_EQ(button->currentImage(), Image::named("back.png"));
            // Only the size is compared, as the position belongs to the bar.
            EXPECT_EQ(button->frame().size, Size(52, 30));
            EXPECT_EQ(button->contentEdgeInsets(), (EdgeInsets{0, -13, 0, 0}));
            // The button is 52 wide, so its middle is 26. A left inset of -13 stretches the
            // content area from -13 to 52, whose middle is 19.5, or 6.5 less.
            EXPECT_DOUBLE_EQ(picture.midX(), button->bounds().midX() - 6.5);
            break;
        case Base:
            EXPECT_EQ(button->currentImage(), Image::named("title_btn_back"));
            EXPECT_EQ(button->frame().size, Size(25, 25));
            EXPECT_EQ(button->contentEdgeInsets(), EdgeInsets{});
            // With no insets the content area equals the bounds, so both middles are 12.5.
            EXPECT_DOUBLE_EQ(picture.midX(), button->bounds().midX());
            break;
        case Icon:
            EXPECT_EQ(button->currentImage(), Image::named("back_icon.png"));
            // Made at (10, 10); the bar places it.
            EXPECT_EQ(button->frame().size, Size(26, 26));
            break;
        }

        // Taps the button itself instead of calling the screen's back method, so a button that is
        // shown but not wired up fails as well.
        ASSERT_TRUE(ui.tap(*button));
        ui.finishAnimations();
        // Some screens may ask before closing; the first answer is taken here too, and must let
        // the screen go.
        while (ui.topAlert())
            ui.answerAlert(0);
        // Run a second time because an answered alert may only now have started the closing
        // animation.
        ui.finishAnimations();
        // The same check serves both openings, since popping and dismissing should each end at
        // root.
        EXPECT_EQ(ui.topScreen(), root);
        // The check above does not stop the loop, so a screen that failed to leave is dismissed
        // here, without animation, before the next case begins.
        navigation->dismissViewController(false);
        ui.finishAnimations();
    }
}

} // namespace
