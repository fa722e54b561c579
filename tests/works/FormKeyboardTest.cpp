// Every form of the activities and the older community pages that closes its
// keyboard on a touch between its controls: the field typed in stays in sight
// above the keyboard, gives the keyboard up at the touch, and the touch sends
// nothing.
#include "activity/JingCaiShunJianDetailVC.h"
#include "activity/SearchVC.h"
#include "activity/UpLoadVC.h"
#include "clients/activity/ActInfo_sq.h"
#include "community/CommunityPhotoPicker.h"
#include "community/Photo_sqViewController.h"
#include "community/UploadPic_sqViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/LayoutCheck.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "support/HostileReplies.h"
#include "widgets/BorderBtn.h"
#include "widgets/PlaceholderTextView.h"
#include "works/WorksFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace hs;
using platform::Json;

namespace {

class FormKeyboardTest : public WorksFixture {
protected:
    // A form on screen: the field a person types in, and a touch on the form
    // where no control lies.
    struct OpenForm {
        std::shared_ptr<platform::View> field;
        std::function<void()> touchBeside;
    };

    struct Form {
        const char* name;
        std::function<OpenForm()> open;
    };

    OpenForm openUpload()
    {
        answerLists();
        auto form = std::make_shared<UpLoadVC>();
        show(form);
        EXPECT_TRUE(MainLoopWait::until([&] { return !form->cityId().empty(); }));
        ui().layout();
        // Between the school's row and the class's.
        return {form->classTF(), [this, form] { tapUnder(*form->scrollTF(), 2); }};
    }

    OpenForm openSearch()
    {
        terminal.on("getactcities", cities());
        auto search = std::make_shared<SearchVC>();
        show(search);
        EXPECT_TRUE(MainLoopWait::until([&] { return search->placeArray().has_value(); }));
        ui().layout();
        return {search->banjiTF(), [this, search] { tapUnder(*search->xuexiaoTF(), 2); }};
    }

    OpenForm openHighlightPanel()
    {
        terminal.on("getacts", acts());
        terminal.on("getmoments", reply(Json::array()));
        auto screen = std::make_shared<JingCaiShunJianDetailVC>(ActInfo_sq::fromDict(
            {{"event_id", 21}, {"event_type", 2}, {"event_title", "开幕式"}, {"event_name", "开幕式"}}));
        show(screen);
        EXPECT_TRUE(
            MainLoopWait::until([&] { return screen->eventTypeId().has_value() && ui().topAlert(); }));
        while (ui().topAlert())
            ui().answerAlert(0);
        EXPECT_TRUE(ui().tap("上传"));
        // Between the activity chooser and the description.
        return {screen->zuopingDescription(), [this, screen] { tapUnder(*screen->huoBtn(), 4); }};
    }

    OpenForm openCommunityUpload()
    {
        platform::UserDefaults::standard().setString("aidname", "运动会");
        auto page = std::make_shared<UploadPic_sqViewController>();
        platform::NotificationCenter::defaultCenter().post(CommunityPhotoPicker::kUploadPicNotification,
            platform::Image::fromPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 120)));
        show(page);
        // Between the album's row and the caption field.
        return {page->captionField(), [this, page] { tapUnder(*page->albumLabel(), 5); }};
    }

    OpenForm openCommunityPhoto()
    {
        auto page = std::make_shared<Photo_sqViewController>();
        AlbumDetailInfo_sq photo;
        photo.pid = "8";
        page->setPicInfo(photo);
        show(page);
        // Beside the comment count.
        return {page->commentField(), [this, page] {
                    ui().tapAt(page->view()->convertPointToView({280, 360}, nullptr));
                }};
    }
};

} // namespace

TEST_F(FormKeyboardTest, ATouchBetweenTheControlsClosesTheKeyboard)
{
    const std::vector<Form> forms = {
        {"works upload", [this] { return openUpload(); }},
        {"works search", [this] { return openSearch(); }},
        {"highlight upload panel", [this] { return openHighlightPanel(); }},
        {"community photo upload", [this] { return openCommunityUpload(); }},
        {"community photo page", [this] { return openCommunityPhoto(); }},
    };
    auto& keyboard = platform::Keyboard::sharedKeyboard();
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const OpenForm open = form.open();
        ASSERT_TRUE(ui().tap(*open.field));
        ui().finishAnimations();
        ASSERT_TRUE(open.field->isFirstResponder());
        ASSERT_TRUE(keyboard.isVisible());
        // What is typed stays in sight above the keyboard.
        EXPECT_LE(open.field->convertRectToView(open.field->bounds(), nullptr).maxY(),
            ui().window().bounds().height() - keyboard.frame().height());
        // A page risen past the window's top says so: a walk's shot of it passes.
        for (const std::string& finding : platform::LayoutCheck::check(ui().window()))
            EXPECT_FALSE(platform::LayoutCheck::alwaysFails(finding)) << finding;
        const size_t sentBefore = terminal.commands().size();

        open.touchBeside();
        ui().finishAnimations();
        EXPECT_FALSE(open.field->isFirstResponder());
        EXPECT_FALSE(keyboard.isVisible());
        EXPECT_EQ(terminal.commands().size(), sentBefore) << "the touch sends nothing";
        ASSERT_TRUE(testsupport::settleRequests());
    }
}
