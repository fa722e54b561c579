// The media display screen and the chat kit's display screens as a person sees
// them: a photo with and without a thumbnail address, a looping video stopped by
// going back, a message of another kind; the text, location and contact screens.
#include "chat/QVDisplayMediaViewController.h"
#include "chat/QVMessageBubbleView.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ChatKitContactDetailViewController.h"
#include "platform/ui/ChatKitLocationDisplayViewController.h"
#include "platform/ui/ChatKitTextDisplayViewController.h"
#include "platform/ui/ChatKitViews.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/RemoteImageCache.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "support/LoopbackHttpServer.h"
#include "support/MainLoopWait.h"
#include "support/ScreenTest.h"

using namespace hs;
using platform::ChatKitMessage;
using testsupport::LoopbackReply;

namespace {

// The buffer starts at 255 everywhere and the argument replaces green and blue only, so red and
// alpha stay full: 0 gives pure red, 200 a pale red.
platform::ImagePtr kitSolid(int width, int height, std::uint8_t red)
{
    // The sizes are widened before multiplying; a 40 by 30 image takes 4800 bytes, four for each
    // pixel.
    std::vector<std::uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i + 1] = rgba[i + 2] = red;
    return platform::Image::fromPixels(width, height, std::move(rgba));
}

class ChatKitScreensTest : public ScreenTest {
protected:
    // Both cache layers outlive a test. Emptying them keeps a thumbnail fetched by one test from
    // being answered out of the cache in the next.
    void TearDown() override
    {
        platform::RemoteImageCache::sharedCache().clearMemory();
        platform::RemoteImageCache::sharedCache().clearDisk();
    }

    // The media screen pushed over a conversation stand-in, as the conversation pushes it.
    std::shared_ptr<QVDisplayMediaViewController> pushMedia(UiDriver& ui, const ChatKitMessage& message)
    {
        auto media = std::make_shared<QVDisplayMediaViewController>();
        // The message is set before the push, so it is already there when the screen loads its
        // view.
        media->setMessage(message);
        navigation->pushViewController(media, false);
        ui.finishAnimations();
        return media;
    }

    // Sets the kind and leaves the other fields at their defaults. The kind is a plain int so that
    // a test can also pass a value that is none of the kit's named kinds.
    static ChatKitMessage kitMessage(int kind)
    {
        ChatKitMessage message;
        message.messageMediaType = kind;
        return message;
    }
};

} // namespace

TEST_F(ChatKitScreensTest, APhotoShowsItselfOrItsThumbnailOverThePlaceholder)
{
    testsupport::LoopbackHttpServer pictures;
    const auto thumbnail = kitSolid(40, 30, 0);
    // The handler owns a copy of the PNG bytes and does not depend on the image staying alive.
    pictures.route("GET", "/thumb.png", [bytes = thumbnail->pngData()](const auto&) {
        return LoopbackReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    });
    UiDriver ui = show(std::make_shared<platform::ViewController>());

    auto photo = kitMessage(ChatKitMessage::Photo);
    photo.photo = kitSolid(20, 20, 200);
    auto own = pushMedia(ui, photo);
    EXPECT_EQ(ui.navigationTitle(), "照片");
    // Without a thumbnail address the very same image object is shown, not a copy, and the server
    // sees no request.
    EXPECT_EQ(own->photoImageView()->image(), photo.photo);
    EXPECT_EQ(own->photoImageView()->contentMode(), platform::ContentMode::ScaleAspectFit);
    EXPECT_EQ(pictures.requestCount(), 0u);

    navigation->popViewController(false);
    // The same message now has both a photo and an address. The address wins: the placeholder
    // appears first, not the 20 pixel photo.
    photo.thumbnailUrl = pictures.url("/thumb.png");
    auto remote = pushMedia(ui, photo);
    ASSERT_TRUE(remote->photoImageView()->image());
    EXPECT_EQ(remote->photoImageView()->image()->name(), "placeholderImage");
    // Width identifies the picture: the served thumbnail is 40 pixels wide and the message's own
    // photo 20.
    ASSERT_TRUE(MainLoopWait::until([&] {
        auto image = remote->photoImageView()->image();
        return image && image->pixelWidth() == 40;
    }));
    EXPECT_EQ(remote->photoImageView()->image()->pixelHeight(), 30);
}

TEST_F(ChatKitScreensTest, APhotoBubbleLoadsItsThumbnailAndAReusedOneDropsTheOldRequest)
{
    testsupport::LoopbackHttpServer pictures;
    const auto thumbnail = kitSolid(40, 30, 0);
    pictures.route("GET", "/thumb.png", [bytes = thumbnail->pngData()](const auto&) {
        return LoopbackReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    });
    auto received = kitMessage(ChatKitMessage::Photo);
    received.bubbleMessageType = ChatKitMessage::Receiving;
    received.photo = platform::Image::named("placeholderImage");
    received.thumbnailUrl = pictures.url("/thumb.png");
    auto bubble = std::make_shared<QVMessageBubbleView>(platform::Rect(0, 0, 264, 140), received);
    bubble->configureCellWithMessage(received);
    // This reference is kept across the reuse below, so the later checks look at the same view
    // that started the thumbnail request.
    const auto& photoView = bubble->bubblePhotoImageView();
    ASSERT_TRUE(photoView.image());
    EXPECT_EQ(photoView.image()->name(), "placeholderImage");
    ASSERT_TRUE(
        MainLoopWait::until([&] { return photoView.image() && photoView.image()->pixelWidth() == 40; }));

    // Reused for a photo of this user's own while a thumbnail is still on its way.
    platform::RemoteImageCache::sharedCache().clearMemory();
    // With memory and disk both empty, configuring the bubble again has to go back to the server.
    // A cached thumbnail would be shown at once and leave no pending request to drop.
    platform::RemoteImageCache::sharedCache().clearDisk();
    bubble->configureCellWithMessage(received);
    auto own = kitMessage(ChatKitMessage::Photo);
    own.photo = kitSolid(20, 20, 200);
    bubble->configureCellWithMessage(own);
    EXPECT_EQ(photoView.image(), own.photo);
    // An empty address means the view no longer waits for a picture. If the request stayed
    // attached, the late thumbnail would replace the user's own photo.
    EXPECT_EQ(platform::RemoteImage::url(photoView), "") << "the thumbnail request was not dropped";
}

TEST_F(ChatKitScreensTest, AVideoLoopsUntilTheUserGoesBack)
{
    UiDriver ui = show(std::make_shared<platform::ViewController>());
    auto video = kitMessage(ChatKitMessage::Video);
    video.videoPath = "/tmp/clip.mp4";
    // This pointer keeps the screen and its player alive after the pop, so the playback state can
    // still be read at the end.
    auto media = pushMedia(ui, video);
    EXPECT_EQ(ui.navigationTitle(), "视频");
    const auto& player = media->moviePlayerController();
    // The plain path in the message reaches the player as a file address.
    EXPECT_EQ(player->contentURL(), "file:///tmp/clip.mp4");
    EXPECT_EQ(player->playbackState(), platform::MoviePlaybackState::Playing);
    EXPECT_TRUE(ui.isOnScreen(*player->view()));
    // Stands in for the clip reaching its end. Each end starts it again, so two of them give a
    // repeat count of 2 with the player still playing.
    player->finishPlayback(platform::MovieFinishReason::PlaybackEnded);
    player->finishPlayback(platform::MovieFinishReason::PlaybackEnded);
    EXPECT_EQ(player->repeatCount(), 2);
    EXPECT_EQ(player->playbackState(), platform::MoviePlaybackState::Playing);

    auto back = media->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back && back->customView());
    EXPECT_EQ(back->customView()->frame().size.width, 25);
    // The tap goes to the custom view inside the bar item, so the screen's own back action runs,
    // which has to stop the player as well as pop.
    ASSERT_TRUE(ui.tap(*back->customView()));
    ui.finishAnimations();
    // Only the root controller remains.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(player->playbackState(), platform::MoviePlaybackState::Stopped);
}

TEST_F(ChatKitScreensTest, OtherKindsLeaveTheScreenEmpty)
{
    UiDriver ui = show(std::make_shared<platform::ViewController>());
    // The list is typed as int so that the kit's constants and 42, which stands for an unknown
    // kind, can sit together.
    for (int kind : std::initializer_list<int>{ChatKitMessage::Text, ChatKitMessage::Voice,
             ChatKitMessage::Emotion, ChatKitMessage::LocalPosition, 42}) {
        SCOPED_TRACE(kind);
        auto message = kitMessage(kind);
        // Text, photo and video are all filled in, so an empty screen can only come from the kind
        // and not from missing content.
        message.text = "不显示";
        message.photo = kitSolid(10, 10, 0);
        message.videoPath = "/tmp/clip.mp4";
        auto media = pushMedia(ui, message);
        EXPECT_EQ(ui.navigationTitle(), "");
        EXPECT_EQ(media->message().messageMediaType, kind);
        EXPECT_TRUE(media->view()->subviews().empty());
        // Each pass removes its screen, so the next kind starts from the root again.
        navigation->popViewController(false);
        ui.finishAnimations();
    }
}

TEST_F(ChatKitScreensTest, TheKitsDisplayScreensShowWhatTheyAreGiven)
{
    UiDriver ui = show(std::make_shared<platform::ViewController>());

    auto text = std::make_shared<platform::ChatKitTextDisplayViewController>();
    auto message = kitMessage(ChatKitMessage::Text);
    message.text = "明天上午九点开家长会，地址见 www.example.com 电话 13900000011";
    // Here the message is given before the screen is pushed; the location screen below takes the
    // other order.
    text->setMessage(message);
    navigation->pushViewController(text, false);
    ui.finishAnimations();
    EXPECT_EQ(ui.navigationTitle(), "文本");
    EXPECT_EQ(text->displayTextView()->text(), message.text);
    EXPECT_FALSE(text->displayTextView()->isEditable());

    auto location = std::make_shared<platform::ChatKitLocationDisplayViewController>();
    auto place = kitMessage(ChatKitMessage::LocalPosition);
    place.localPositionPhoto = kitSolid(60, 40, 120);
    // The address is long on purpose: it has to wrap for the label height check to mean anything.
    place.geolocations = "北京市海淀区中关村大街27号 星桥学苑东门，进门后左转第二栋教学楼三层";
    navigation->pushViewController(location, false);
    // The view already exists here, so setting the message has to refresh the picture and address
    // on display.
    location->setMessage(place); // after loading too
    ui.finishAnimations();
    EXPECT_EQ(ui.navigationTitle(), "位置");
    EXPECT_EQ(location->locationImageView()->image(), place.localPositionPhoto);
    EXPECT_TRUE(ui.showing(place.geolocations));
    // The whole address shows, on as many lines as it needs.
    EXPECT_GT(location->addressLabel()->frame().height(),
        platform::TextMeasure::lineHeight(location->addressLabel()->font()));

    auto contact = std::make_shared<platform::ChatKitContactDetailViewController>(
        platform::ChatKitContact{"王老师", "自定义描述，这个需要和业务逻辑挂钩", nullptr});
    // The three screens are stacked without popping, so each title check reads the one pushed
    // last.
    navigation->pushViewController(contact, false);
    ui.finishAnimations();
    EXPECT_EQ(ui.navigationTitle(), "详细资料");
    EXPECT_TRUE(ui.showing("王老师"));
    EXPECT_TRUE(ui.showing("自定义描述，这个需要和业务逻辑挂钩"));
}
