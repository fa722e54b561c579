// The forms that put their keyboard away at a touch between their controls,
// as a person uses them: the field is tapped, the keyboard comes up, a touch
// lands on a caption, a margin or the empty form, and the keyboard goes.
#include "addressbook/QLNMoBanBianJiTableViewCell.h"
#include "addressbook/QLNMoBanBianJiViewController.h"
#include "classspace/AlbumsClassDetailBrowerVC.h"
#include "classspace/FeedInput.h"
#include "classspace/PhotoViewController.h"
#include "classspace/UploadPicViewController.h"
#include "clients/addressbook/TableLessonMsg.h"
#include "clients/community/ClassAlbumsPhoto.h"
#include "support/FakeCommunityServer.h"
#include "support/HostileReplies.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"
#include "voicehomework/VoiceHomeworkPublishViewController.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <functional>

using namespace hs;
using platform::Json;
using platform::Point;
using platform::View;

namespace {

// The centre of `view`, or of a rectangle in it, in window points.
Point formTapCentre(const View& view, platform::Rect rect)
{
    // Conversion happens at the moment of the call, so the point holds only while the view stays
    // put; once the form rises or scrolls it has to be asked for again.
    const auto shown = view.convertRectToView(rect, nullptr);
    return {shown.midX(), shown.midY()};
}

Point formTapCentre(const View& view)
{
    return formTapCentre(view, view.bounds());
}

// One form: how it is opened, its text input, and where between its controls
// a person touches (asked once the keyboard is up, as the form may have risen).
struct FormKeyboardCase {
    // Goes into SCOPED_TRACE, so a failed check inside the loop names the form it belongs to.
    const char* form;
    // Builds the screen without showing it. The other two functions cast the screen to this
    // concrete type without a check, so all three have to agree on the class.
    std::function<platform::ViewController::Ptr()> make;
    // Takes the driver as well, because the timetable editor's field is found by its id while the
    // other forms hand theirs out. It is called after the first layout, and a null result ends the
    // test.
    std::function<std::shared_ptr<View>(const platform::ViewController::Ptr&, const UiDriver&)> field;
    std::function<Point(const platform::ViewController::Ptr&)> between;
};

} // namespace

// Runs one tap scenario over a table of forms: open the form, tap its field, touch a point between
// the controls, then check that the focus and the keyboard are both gone. Each form supplies its
// own screen, field and touch point, while the steps and their order are shared. The fixture
// provides the servers that the forms talk to, and the process-wide keyboard is reset after each
// form.
class FormKeyboardTapsTest : public ScreenTest {
protected:
    FormKeyboardTapsTest()
    {
        // One lesson in the reply gives the timetable editor one row, which is where the field
        // "subject-0" is looked for. The touch point below the rows counts on there being just
        // this one.
        terminal.on("getschedule", [](const testsupport::ServiceCommand&) {
            return testsupport::LoopbackReply::json(Json{{"result", 1}, {"desc", ""},
                {"msglist",
                    Json::array({Json{{"tag", "1"}, {"start_time", "08:00"}, {"end_time", "08:40"},
                        {"subject_name", "语文"}}})}});
        });
    }

    // The test body never calls it; it is constructed with the fixture and stays up until the test
    // ends.
    testsupport::FakeCommunityServer community;
};

TEST_F(FormKeyboardTapsTest, ATouchBetweenTheControlsPutsTheKeyboardAway)
{
    const std::vector<FormKeyboardCase> cases{
        {"timetable day editor: the table below its rows",
            [] { return std::make_shared<QLNMoBanBianJiViewController>("101"); },
            [](const auto&, const UiDriver& ui) { return ui.findById("subject-0"); },
            [](const auto& screen) {
                auto& table = *std::static_pointer_cast<QLNMoBanBianJiViewController>(screen)->tableView();
                // The touch lands 20 points below the end of the first row. With the table's top
                // at 100 and a row height of 60, for example, that is y = 180. A second lesson in
                // the reply would put a row under this point.
                const auto shown = table.convertRectToView(table.bounds(), nullptr);
                return Point(shown.midX(), shown.y() + QLNMoBanBianJiTableViewCell::kRowHeight + 20);
            }},
        {"album photo page: the photo's caption",
            [] { return std::make_shared<AlbumsClassDetailBrowerVC>(ClassAlbumsPhoto()); },
            [](const auto& screen, const UiDriver&) -> std::shared_ptr<View> {
                return std::static_pointer_cast<AlbumsClassDetailBrowerVC>(screen)->inputView()->textView;
            },
            [](const auto& screen) {
                return formTapCentre(
                    *std::static_pointer_cast<AlbumsClassDetailBrowerVC>(screen)->captionLabel());
            }},
        {"terminal photo page: the margin beside the picture",
            [] { return std::make_shared<PhotoViewController>(); },
            [](const auto& screen, const UiDriver&) -> std::shared_ptr<View> {
                return std::static_pointer_cast<PhotoViewController>(screen)->commentField();
            },
            // The page has risen with the keyboard: the margin low beside the picture is in sight.
            [](const auto& screen) { return formTapCentre(*screen->view(), platform::Rect(0, 300, 8, 8)); }},
        {"terminal photo upload: the album's name",
            [] {
                auto upload = std::make_shared<UploadPicViewController>();
                // 4 × 4 pixels at four bytes each make the 64 bytes. The picture is handed over
                // before the page is shown.
                upload->showImg(platform::Image::fromPixels(4, 4, std::vector<std::uint8_t>(64, 200)));
                return upload;
            },
            [](const auto& screen, const UiDriver&) -> std::shared_ptr<View> {
                return std::static_pointer_cast<UploadPicViewController>(screen)->picDesc();
            },
            [](const auto& screen) {
                return formTapCentre(*std::static_pointer_cast<UploadPicViewController>(screen)->albumName());
            }},
        {"voice homework form: the gap beside the photo",
            [] { return std::make_shared<VoiceHomeworkPublishViewController>(); },
            [](const auto& screen, const UiDriver&) -> std::shared_ptr<View> {
                return std::static_pointer_cast<VoiceHomeworkPublishViewController>(screen)->textView();
            },
            [](const auto& screen) {
                // The centre of this square is (190, 240) in the form's own coordinates;
                // converting it to window points lets it follow the form when the keyboard has
                // moved it.
                return formTapCentre(*screen->view(), platform::Rect(180, 230, 20, 20));
            }},
    };
    // One keyboard serves the whole process, so what one form leaves behind would be seen by the
    // next.
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    for (const auto& form : cases) {
        SCOPED_TRACE(form.form);
        auto screen = form.make();
        UiDriver ui = show(screen);
        ui.finishAnimations();
        // The replies have to be in, handled and laid out before the field is looked up, because
        // the timetable's rows depend on the schedule reply.
        EXPECT_TRUE(testsupport::settleRequests());
        ui.runPending();
        ui.finishAnimations();
        ui.layout();
        auto field = form.field(screen, ui);
        ASSERT_TRUE(field);
        // A failed ASSERT leaves the whole test, not just this round, so the forms after it are
        // not tried.
        ASSERT_TRUE(ui.tap(*field));
        ui.finishAnimations();
        // Both states are confirmed before the touch; without that, the checks after it would also
        // pass for a form whose keyboard never came up.
        ASSERT_TRUE(keyboard.isVisible());
        ASSERT_TRUE(field->isFirstResponder());
        const Point between = form.between(screen);
        ui.tapAt(between);
        ui.finishAnimations();
        EXPECT_FALSE(field->isFirstResponder()) << "at " << between.x << ", " << between.y;
        EXPECT_FALSE(keyboard.isVisible());
        EXPECT_EQ(ui.topScreen(), screen) << "the touch opened nothing";
        // Lets the next form start with the keyboard down even when this one failed to put it
        // away.
        keyboard.reset();
    }
}
