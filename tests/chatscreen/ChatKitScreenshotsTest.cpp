// Pictures of the chat kit's pieces, written into the build's screenshots folder
// to be checked by eye: the media display screen, the text, location and
// contact screens.
#include "chat/MessageTableViewCell.h"
#include "chat/QVDisplayMediaViewController.h"
#include "chat/QVMessageInputView.h"
#include "platform/ui/ChatKitContactDetailViewController.h"
#include "platform/ui/ChatKitLocationDisplayViewController.h"
#include "platform/ui/ChatKitTextDisplayViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "support/LayoutHolds.h"
#include "support/ScreenTest.h"
#include "widgets/GlintTextView.h"

using namespace hs;
using platform::ChatKitMessage;

namespace {

// Fills the chat kit's screens with made-up messages, puts each on the navigation controller and
// saves a picture of the window. The first test goes through push and then shoot for one screen
// after another; the second lays rows and an input bar straight onto a plain root view and shoots
// once. Both tests call show before either helper, because the helpers work on the navigation
// controller and window held by ScreenTest. The one expectation written here is that the window's
// layout holds.
class ChatKitScreenshotsTest : public ScreenTest {
protected:
    void shoot(const std::string& name)
    {
        // Animations are run to their end first, so the picture does not catch a screen half way
        // through a move.
        ui().finishAnimations();
        saveScreenshot(name);
        // A failed layout is reported under the picture's name without ending the test, so the
        // pictures after it are still taken.
        EXPECT_TRUE(layoutHolds(*window)) << name;
    }

    void push(const platform::ViewController::Ptr& screen)
    {
        navigation->pushViewController(screen, false);
        ui().finishAnimations();
    }

    // A picture standing for a photo: a sky over a field.
    static platform::ImagePtr chatKitLandscape(int width, int height)
    {
        // Four bytes a pixel, all starting at 255. The loop writes only the first three of each,
        // so every pixel stays opaque.
        std::vector<std::uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Rows lie one after another without padding: in a picture 400 wide, the pixel at
                // x 10, y 2 starts at byte (2 * 400 + 10) * 4 = 3240.
                auto* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                // Whole-number division: a height of 200 gives 133, so rows 0 to 132 are sky and
                // the rest field.
                const bool sky = y < height * 2 / 3;
                p[0] = sky ? 120 : 70;
                p[1] = sky ? 180 : 160;
                p[2] = sky ? 240 : 60;
            }
        return platform::Image::fromPixels(width, height, std::move(rgba));
    }
};

} // namespace

TEST_F(ChatKitScreenshotsTest, TheDisplayScreens)
{
    show(std::make_shared<platform::ViewController>());
    auto media = std::make_shared<QVDisplayMediaViewController>();
    ChatKitMessage photo;
    photo.messageMediaType = ChatKitMessage::Photo;
    photo.photo = chatKitLandscape(400, 300);
    // The message is set before the push, so the screen has its content by the time it is shown.
    media->setMessage(photo);
    push(media);
    shoot("chatkit-media-photo.png");

    auto text = std::make_shared<platform::ChatKitTextDisplayViewController>();
    ChatKitMessage message;
    message.text = "各位家长好：明天上午九点在学校礼堂开家长会，请准时参加。详情见 "
                   "www.example.com，有事请致电 13900000011。";
    text->setMessage(message);
    push(text);
    shoot("chatkit-text.png");

    auto location = std::make_shared<platform::ChatKitLocationDisplayViewController>();
    ChatKitMessage place;
    place.messageMediaType = ChatKitMessage::LocalPosition;
    place.localPositionPhoto = chatKitLandscape(300, 200);
    place.geolocations = "北京市海淀区中关村大街27号 星桥学苑东门，进门后左转第二栋教学楼三层";
    location->setMessage(place);
    push(location);
    shoot("chatkit-location.png");

    push(std::make_shared<platform::ChatKitContactDetailViewController>(
        platform::ChatKitContact{"王老师", "自定义描述，这个需要和业务逻辑挂钩", nullptr}));
    shoot("chatkit-contact.png");
}

TEST_F(ChatKitScreenshotsTest, RecentChatRowsAndTheKitBar)
{
    auto screen = std::make_shared<platform::ViewController>();
    show(screen);
    platform::View& root = *screen->view();
    root.setBackgroundColor(platform::Color::white());
    // The unread counts cover the badge's three cases: 3 shows as a number, 120 as "99+", and 0
    // hides it.
    const struct {
        const char* name;
        const char* message;
        const char* time;
        int unread;
    } rows[] = {{"王老师", "明天上午九点开家长会[微笑]", "2026-12-12 18:30:00", 3},
        {"李明妈妈", "[图片]", "2026-12-12 09:05:12", 120},
        {"三年级二班", "[语音]", "2026-12-11 21:40:00", 0}};
    double y = 0;
    for (const auto& row : rows) {
        auto cell = std::make_shared<MessageTableViewCell>("row");
        cell->setFrame(platform::Rect(0, y, 320, 64));
        cell->avatorImageView()->setImage(platform::Image::named("avatar_0"));
        cell->name()->setText(row.name);
        cell->message()->setText(row.message);
        cell->time()->setText(row.time);
        // Fitted only once the text is set, since the size follows from the text.
        cell->time()->sizeToFit();
        cell->setBadgeNumber(row.unread);
        root.addSubview(cell);
        y += 64;
    }
    // The three rows end at 192, so the bar at 300 stands clear of them.
    auto bar = std::make_shared<QVMessageInputView>(platform::Rect(0, 300, 320, 46));
    bar->setBackgroundColor(platform::Color::rgb255(244, 245, 247));
    root.addSubview(bar);
    shoot("chatkit-chat-rows-and-bar.png");
}
