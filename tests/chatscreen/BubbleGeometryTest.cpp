// The bubble's sizes and frames and the message row's layout, as a person
// sees them in the message list.
#include "chat/QVMessageBubbleView.h"
#include "chat/QVMessageTableViewCell.h"
#include "widgets/GlintTextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/BadgeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ChatKitViews.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextLayout.h"

#include "support/Repeated.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace hs;
using platform::ChatKitMessage;
using platform::Rect;

namespace {

// Measures the chat bubble and the message row around it in points and pixels, without a chat
// screen or server. Most tests build a message with geometryMessage(), ask the static size
// functions what it needs, then configure and lay out a real view and compare its frames with
// those sizes. Row heights come from the measuring side and drawing from the view, so the two have
// to agree or text is cut or leaves a gap. Several tests configure the same view twice, as a list
// does when it reuses a row. The last ones read rendered pixels and compare line breaks with a
// separately built text view.
ChatKitMessage geometryMessage(int media, int side, std::string text = "hello", std::string duration = "")
{
    ChatKitMessage message;
    message.messageMediaType = media;
    message.bubbleMessageType = side;
    message.text = std::move(text);
    message.voiceDuration = std::move(duration);
    message.sender = "王老师";
    message.timestamp = 1700000000;
    return message;
}

// Compares the four numbers separately, so a failure shows which one is off. Failures are reported
// at these lines and not at the caller's.
void expectFrame(const Rect& frame, double x, double y, double w, double h)
{
    EXPECT_DOUBLE_EQ(frame.origin.x, x);
    EXPECT_DOUBLE_EQ(frame.origin.y, y);
    EXPECT_DOUBLE_EQ(frame.size.width, w);
    EXPECT_DOUBLE_EQ(frame.size.height, h);
}

} // namespace

TEST(BubbleGeometry, TextWidthIsTheNaturalWidthPlusMarginsUpToTheMaximum)
{
    const double natural = QVMessageBubbleView::neededWidthForText("hi");
    const platform::Size one = QVMessageBubbleView::neededSizeForText("hi");
    // The smaller of the rounded one-line width and the laid-out width, plus the margins.
    EXPECT_LE(one.width, natural + 34);
    // Together with the line above this allows less than one point of rounding: a natural width n
    // must give a width above n + 33 and at most n + 34.
    EXPECT_GT(one.width, natural + 34 - 1);
    EXPECT_GT(one.height, 16);

    // A long text wraps at 55 % of the screen width; its height grows.
    const std::string longText(200, 'w');
    const platform::Size wrapped = QVMessageBubbleView::neededSizeForText(longText);
    // 320 * 0.55 is 176 points of text, and the margins bring the widest bubble to 210.
    EXPECT_LE(wrapped.width, 320 * 0.55 + 34);
    // Two hundred letters without a blank have nowhere to break but inside the run, so the growth
    // in height shows that they were wrapped.
    EXPECT_GT(wrapped.height, one.height * 3);
}

TEST(BubbleGeometry, VoiceWidthFollowsTheDurationWithinSixtySeconds)
{
    struct Case {
        const char* duration;
        double width;
    };
    // The width grows evenly from 80 at one second to 200 at sixty: 80 + (seconds - 1) * 120 / 59,
    // so two seconds give about 82.03. Shorter times stay at 80 and longer ones at 200. Text that
    // is no finite number counts as the shortest, and so does "1e400", which overflows a double:
    // it must not come out as the widest.
    const Case cases[] = {
        {"", 80},
        {"0.8", 80},
        {"1", 80},
        {"2", 80 + 120.0 / 59},
        {"60", 200},
        // A peer's duration cannot stretch the row beyond the longest recording.
        {"90", 200},
        {"-5", 80},
        {"inf", 80},
        {"nan", 80},
        {"1e400", 80},
        {"abc", 80},
    };
    for (const auto& c : cases) {
        const platform::Size size = QVMessageBubbleView::neededSizeForVoicePath("/x.spx", c.duration);
        EXPECT_NEAR(size.width, c.width, 1e-9) << c.duration;
        // The height stays the same whatever the duration, even for one that cannot be read.
        EXPECT_DOUBLE_EQ(size.height, 31) << c.duration;
    }
}

TEST(BubbleGeometry, ContentSizesOfTheOtherKinds)
{
    const struct {
        int media;
        double w, h;
    } cases[] = {
        {ChatKitMessage::Photo, 120, 120},
        {ChatKitMessage::Video, 120, 120},
        {ChatKitMessage::Emotion, 100, 100},
        {ChatKitMessage::LocalPosition, 119, 119},
        {9, 100, 100},
    };
    for (const auto& c : cases) {
        ChatKitMessage message = geometryMessage(c.media, ChatKitMessage::Sending);
        message.photo = platform::Image::named("avator");
        const platform::Size size = QVMessageBubbleView::getBubbleFrameWithMessage(message);
        EXPECT_DOUBLE_EQ(size.width, c.w) << c.media;
        EXPECT_DOUBLE_EQ(size.height, c.h) << c.media;
        // The row part adds 10 points to the content's height, so a photo of 120 takes 130. The
        // cell height test further down builds on that number.
        EXPECT_DOUBLE_EQ(QVMessageBubbleView::calculateCellHeightWithMessage(message), c.h + 10) << c.media;
    }
}

TEST(BubbleGeometry, TextBubbleSitsOnItsSide)
{
    for (int side : {ChatKitMessage::Sending, ChatKitMessage::Receiving}) {
        const ChatKitMessage message = geometryMessage(ChatKitMessage::Text, side, "你好");
        // 264 is what remains of a 320-point row after the 56 points at which a received bubble
        // starts.
        auto bubble = std::make_shared<QVMessageBubbleView>(Rect(0, 0, 264, 80), message);
        bubble->configureCellWithMessage(message);
        bubble->layoutIfNeeded();
        const platform::Size content = QVMessageBubbleView::getBubbleFrameWithMessage(message);
        const Rect b = bubble->bubbleFrame();
        // A sent bubble is pushed to the right edge and its left side rounded down to a whole
        // point; a received one starts at 0.
        const double x = side == ChatKitMessage::Sending ? std::floor(264 - content.width) : 0;
        EXPECT_DOUBLE_EQ(b.origin.x, x);
        EXPECT_DOUBLE_EQ(b.origin.y, 8);
        EXPECT_DOUBLE_EQ(bubble->bubbleImageView().frame().origin.x, b.origin.x);
        // The text starts 10 points into a sent bubble but 24 into a received one, whose tail is
        // on the left. Those two insets add up to the 34 points of margin in the width test.
        EXPECT_DOUBLE_EQ(bubble->displayTextView().frame().origin.x,
            std::floor(b.origin.x + (side == ChatKitMessage::Sending ? 10 : 24)));
        EXPECT_FALSE(bubble->displayTextView().isHidden());
        EXPECT_TRUE(bubble->bubblePhotoImageView().isHidden());
        EXPECT_EQ(bubble->displayTextView().text(), "你好");
    }
}

// A long text bubble, sent or received, plain or with emoji pictures, ends
// with its last line: what is left below it is the small margin a one-line
// bubble has, not 40-50 points.
TEST(BubbleGeometry, ALongTextBubbleEndsWithItsLastLine)
{
    std::string plain, emoji;
    // The second text carries codes that are drawn as pictures, so measuring and drawing have to
    // treat them alike over many lines.
    for (int i = 0; i < 8; ++i) {
        plain += "明天上午九点在学校礼堂召开家长会，请准时参加。";
        emoji += "明天上午[微笑]九点开家长会[色]，请准时参加。";
    }
    for (int side : {ChatKitMessage::Sending, ChatKitMessage::Receiving}) {
        for (const std::string& text : {plain, emoji, std::string("你好")}) {
            SCOPED_TRACE(text + (side == ChatKitMessage::Sending ? " sent" : " received"));
            const ChatKitMessage message = geometryMessage(ChatKitMessage::Text, side, text);
            const double height = QVMessageBubbleView::calculateCellHeightWithMessage(message);
            // The view gets exactly the height the list would give this message, so an error in
            // measuring shows up as cut or empty space.
            auto bubble = std::make_shared<QVMessageBubbleView>(Rect(0, 0, 264, height), message);
            bubble->configureCellWithMessage(message);
            bubble->layoutIfNeeded();
            const GlintTextView& shown = bubble->displayTextView();
            const double drawn = shown.contentHeight();
            const double spare = shown.bounds().height() - drawn;
            const double line = shown.font().lineHeight();
            // Half a point is left for rounding. A height measured one line short fails here, and
            // one measured a line too tall fails the check below.
            EXPECT_GE(spare, -0.5) << "the last line is cut";
            EXPECT_LE(spare, line * 0.5) << "empty space below the last line";
        }
    }
}

// Every line a text bubble draws, and every emoji picture, lies inside the
// bubble's body with the margin on either side, whatever the text: a run
// without breaks is cut where it reaches the text view's edge, and that edge
// reached past the bubble's border by the tail's width.
TEST(BubbleGeometry, EveryLineKeepsTheBubblesMargins)
{
    using testsupport::repeated;
    // Mostly runs with no place to break, among them code openings that are never closed and so
    // stay ordinary characters. The others mix such runs with blanks, codes and a line end.
    const std::string texts[] = {
        repeated("(#", 300),
        repeated("[", 400),
        repeated("abc", 200),
        repeated("家", 300),
        repeated("(#呵呵)", 60),
        repeated("see the notes ", 30),
        repeated("😀", 120),
        "请看 " + repeated("abc", 80) + " 好的(#呵呵)谢谢。\n第二行 " + repeated("[", 60),
        "short",
    };
    for (int side : {ChatKitMessage::Sending, ChatKitMessage::Receiving}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(text.substr(0, 24) + (side == ChatKitMessage::Sending ? " sent" : " received"));
            const ChatKitMessage message = geometryMessage(ChatKitMessage::Text, side, text);
            const double height = QVMessageBubbleView::calculateCellHeightWithMessage(message);
            auto bubble = std::make_shared<QVMessageBubbleView>(Rect(0, 0, 264, height), message);
            bubble->configureCellWithMessage(message);
            bubble->layoutIfNeeded();
            const Rect b = bubble->bubbleFrame();
            const bool received = side == ChatKitMessage::Receiving;
            // The body: the bubble less its tail, on the sender's side.
            const double left = b.origin.x + (received ? QVMessageBubbleView::kTailWidth : 0);
            const double right = b.maxX() - (received ? 0 : QVMessageBubbleView::kTailWidth);
            const double margin = QVMessageBubbleView::kTextMargin;
            const GlintTextView& shown = bubble->displayTextView();
            // Line and picture positions count from the text view's corner, so its x is added
            // below to compare them with the bubble.
            const Rect view = shown.frame();
            // The drawn text is laid out a second time to measure the width of each line's range.
            const platform::TextLayout layout(shown.drawnText(), shown.drawnBase());
            // Without any lines the loop below would check nothing and the test would still pass.
            ASSERT_FALSE(shown.lines().empty());
            for (const auto& placed : shown.lines()) {
                const platform::TextLayoutLine line = layout.line(placed.range);
                const double from = view.origin.x + placed.origin.x;
                // Blanks at a line's end may hang past the edge without being seen, so their width
                // is taken off.
                const double to = from + line.width - line.trailingWhitespaceWidth;
                EXPECT_GE(from, left + margin - 0.5) << "line at " << placed.range.location;
                EXPECT_LE(to, right - margin + 0.5) << "line at " << placed.range.location << "+" << placed.range.length << " w " << line.width << " t " << line.trailingWhitespaceWidth << " [" << shown.drawnText().string() << "]";
            }
            for (const auto& picture : shown.pictureViews()) {
                // A hidden picture view draws nothing, so its frame may lie anywhere.
                if (picture->isHidden())
                    continue;
                EXPECT_GE(view.origin.x + picture->frame().origin.x, left + margin - 0.5);
                EXPECT_LE(view.origin.x + picture->frame().maxX(), right - margin + 0.5);
            }
        }
    }
}

TEST(BubbleGeometry, VoiceBubbleKeepsOneAnimationAndPutsTheDurationInside)
{
    const ChatKitMessage sent = geometryMessage(ChatKitMessage::Voice, ChatKitMessage::Sending, "", "7");
    auto bubble = std::make_shared<QVMessageBubbleView>(Rect(0, 0, 264, 60), sent);
    bubble->configureCellWithMessage(sent);
    // Configured twice on purpose: the second call must replace the animation view or keep it, not
    // add another.
    bubble->configureCellWithMessage(sent);
    bubble->layoutIfNeeded();
    // Counts how often the current animation view occurs among the subviews; the total of 5 below
    // shows that no older one was left behind.
    int animations = 0;
    for (const auto& view : bubble->subviews())
        animations += view.get() == bubble->animationVoiceImageView();
    EXPECT_EQ(animations, 1);
    EXPECT_EQ(bubble->subviews().size(), 5u); // image, text, photo, duration, one animation

    const Rect b = bubble->bubbleFrame();
    // Six steps above the shortest width give about 92.2. The left edge is floor(264 - 92.2) = 171
    // and the right edge stays at 264, so the bubble comes out 93 wide.
    const double width = 80 + 6 * 120.0 / 59; // seven seconds
    EXPECT_DOUBLE_EQ(b.origin.x, std::floor(264 - width));
    EXPECT_DOUBLE_EQ(b.size.width, 264 - std::floor(264 - width));
    EXPECT_FALSE(bubble->voiceDurationLabel().isHidden());
    // The length sits inside its bubble, away from the speaker picture, on its middle line.
    expectFrame(bubble->voiceDurationLabel().frame(), b.origin.x + 10, b.origin.y + (b.size.height - 30) / 2, 30, 30);
    const Rect animation = bubble->animationVoiceImageView()->frame();
    EXPECT_DOUBLE_EQ(animation.origin.x, b.origin.x + b.size.width - 20 - animation.size.width);
    EXPECT_DOUBLE_EQ(animation.origin.y, 17);

    const ChatKitMessage received
        = geometryMessage(ChatKitMessage::Voice, ChatKitMessage::Receiving, "", "7");
    // The same view now turns into a received bubble, so the duration and the animation have to
    // change sides.
    bubble->configureCellWithMessage(received);
    bubble->layoutIfNeeded();
    const Rect rb = bubble->bubbleFrame();
    EXPECT_DOUBLE_EQ(rb.origin.x, 0);
    // The label is 30 wide and ends 10 points before the bubble's right edge. Its text is aligned
    // right to stay near that edge.
    EXPECT_DOUBLE_EQ(bubble->voiceDurationLabel().frame().origin.x, rb.size.width - 30 - 10);
    EXPECT_EQ(bubble->voiceDurationLabel().textAlignment(), platform::TextAlignment::Right);
    EXPECT_DOUBLE_EQ(bubble->animationVoiceImageView()->frame().origin.x, 20);
}

TEST(BubbleGeometry, PhotoAndLocationFillThePhotoView)
{
    ChatKitMessage location = geometryMessage(ChatKitMessage::LocalPosition, ChatKitMessage::Receiving);
    location.geolocations = "北京市海淀区";
    auto bubble = std::make_shared<QVMessageBubbleView>(Rect(0, 0, 264, 140), location);
    bubble->configureCellWithMessage(location);
    bubble->layoutIfNeeded();
    // A location is drawn by the photo view, so the bubble picture behind text and voice has to
    // go.
    EXPECT_TRUE(bubble->bubbleImageView().isHidden());
    EXPECT_FALSE(bubble->bubblePhotoImageView().isHidden());
    EXPECT_FALSE(bubble->geolocationsLabel().isHidden());
    EXPECT_TRUE(bubble->videoPlayImageView().isHidden());
    // 129 is the content height of 119 plus the 10 points a row adds.
    expectFrame(bubble->bubblePhotoImageView().frame(), -2, 0, 119, 129);
    expectFrame(bubble->geolocationsLabel().frame(), 11, 129 - 47, 99, 40);
    EXPECT_EQ(bubble->geolocationsLabel().text(), "北京市海淀区");

    ChatKitMessage video = geometryMessage(ChatKitMessage::Video, ChatKitMessage::Sending);
    video.thumbnailUrl = "http://127.0.0.1/t.jpg";
    // The view that showed a location is reused for a video: the address must disappear and the
    // play picture appear.
    bubble->configureCellWithMessage(video);
    bubble->layoutIfNeeded();
    EXPECT_FALSE(bubble->videoPlayImageView().isHidden());
    EXPECT_TRUE(bubble->geolocationsLabel().isHidden());
    EXPECT_EQ(bubble->bubblePhotoImageView().thumbnailUrl(), "http://127.0.0.1/t.jpg");
    const Rect play = bubble->videoPlayImageView().frame();
    // The play picture is centred on the photo view: half of 120 across, and half of 120 + 10
    // down.
    EXPECT_DOUBLE_EQ(play.origin.x + play.size.width / 2, 60);
    EXPECT_DOUBLE_EQ(play.origin.y + play.size.height / 2, 65);
}

TEST(MessageCellGeometry, FramesWithAndWithoutBadgeAndName)
{
    const ChatKitMessage sent = geometryMessage(ChatKitMessage::Text, ChatKitMessage::Sending);
    auto cell = std::make_shared<QVMessageTableViewCell>(sent, false, "QVMessageTableViewCell");
    cell->setFrame(Rect(0, 0, 320, QVMessageTableViewCell::calculateCellHeightWithMessage(sent, false)));
    cell->configureCellWithMessage(sent, false);
    cell->layoutIfNeeded();
    // The avatar is 40 wide and ends 8 points before the right edge: 320 - 48 + 40 = 312.
    expectFrame(cell->avatorButton().frame(), 320 - 48, 15, 40, 40);
    EXPECT_DOUBLE_EQ(cell->messageBubbleView().frame().origin.x, 0);
    EXPECT_DOUBLE_EQ(cell->messageBubbleView().frame().origin.y, 8);
    EXPECT_TRUE(cell->timestampLabel().isHidden());

    const ChatKitMessage received = geometryMessage(ChatKitMessage::Text, ChatKitMessage::Receiving);
    auto named = std::make_shared<QVMessageTableViewCell>(received, true, "QVMessageTableViewCell");
    // Must come before the configuring and the layout. A visible name pushes the bubble down, as
    // the comparison with the plain cell at the end shows.
    named->nameLabel().setHidden(false);
    named->setFrame(Rect(0, 0, 320, QVMessageTableViewCell::calculateCellHeightWithMessage(received, true)));
    named->configureCellWithMessage(received, true);
    named->layoutIfNeeded();
    // The time badge moves the avatar from 15 down to 35.
    expectFrame(named->avatorButton().frame(), 8, 35, 40, 40);
    expectFrame(named->nameLabel().frame(), 66, 35, 250, 20);
    EXPECT_EQ(named->nameLabel().text(), "王老师");
    // 56 is the avatar's left gap of 8, its width of 40 and another 8 points.
    EXPECT_DOUBLE_EQ(named->messageBubbleView().frame().origin.x, 56);
    // The bubble starts at 8 without a badge; the badge adds 20 and the name another 20.
    EXPECT_DOUBLE_EQ(named->messageBubbleView().frame().origin.y, 48);
    EXPECT_FALSE(named->timestampLabel().isHidden());
    // The wording of the time is left open here; it just has to be there.
    EXPECT_FALSE(named->timestampLabel().text().empty());

    // Without the name the received bubble sits at the badge's line.
    auto plain = std::make_shared<QVMessageTableViewCell>(received, true, "QVMessageTableViewCell");
    // This cell is given no frame, which does no harm because only the bubble's vertical position
    // is read.
    plain->configureCellWithMessage(received, true);
    plain->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(plain->messageBubbleView().frame().origin.y, 28);
}

TEST(MessageCellGeometry, HeightIsBadgeSpacePlusBubbleOrAvatar)
{
    const ChatKitMessage text = geometryMessage(ChatKitMessage::Text, ChatKitMessage::Sending, "hi");
    const double bubble = QVMessageBubbleView::calculateCellHeightWithMessage(text);
    // A short text can be lower than the 40-point avatar, and then the avatar sets the height. A
    // badge raises the fixed part from 21 to 46.
    EXPECT_DOUBLE_EQ(
        QVMessageTableViewCell::calculateCellHeightWithMessage(text, false), 21 + std::max(bubble, 40.0));
    EXPECT_DOUBLE_EQ(
        QVMessageTableViewCell::calculateCellHeightWithMessage(text, true), 46 + std::max(bubble, 40.0));
    const ChatKitMessage photo = geometryMessage(ChatKitMessage::Photo, ChatKitMessage::Sending);
    // The photo needs 120 + 10 points, more than the avatar, so the row is 151 high.
    EXPECT_DOUBLE_EQ(QVMessageTableViewCell::calculateCellHeightWithMessage(photo, false), 21 + 130);
}

TEST(MessageCellGeometry, VoiceDurationReadsWithSecondMarks)
{
    const ChatKitMessage voice = geometryMessage(ChatKitMessage::Voice, ChatKitMessage::Receiving, "", "7");
    auto cell = std::make_shared<QVMessageTableViewCell>(voice, false, "QVMessageTableViewCell");
    cell->configureCellWithMessage(voice, false);
    EXPECT_EQ(cell->messageBubbleView().voiceDurationLabel().text(), "7''");
    EXPECT_FALSE(cell->messageBubbleView().voiceDurationLabel().isHidden());

    const ChatKitMessage text = geometryMessage(ChatKitMessage::Text, ChatKitMessage::Receiving);
    // The same cell goes on to show a text, and the duration from the voice message must not stay
    // visible.
    cell->configureCellWithMessage(text, false);
    EXPECT_TRUE(cell->messageBubbleView().voiceDurationLabel().isHidden());
}

TEST(MessageCellGeometry, EveryVoiceLengthShowsWholeInsideItsBubble)
{
    // Received lengths are whole seconds; a voice sent from this device reads its tenths ("55.0").
    for (const char* seconds : {"1", "7", "55", "60", "7.5", "55.0", "60.0"}) {
        for (int side : {ChatKitMessage::Sending, ChatKitMessage::Receiving}) {
            const ChatKitMessage voice = geometryMessage(ChatKitMessage::Voice, side, "", seconds);
            auto cell = std::make_shared<QVMessageTableViewCell>(voice, false, "QVMessageTableViewCell");
            cell->setFrame(
                Rect(0, 0, 320, QVMessageTableViewCell::calculateCellHeightWithMessage(voice, false)));
            // The cell has its frame before this and the layout follows, so the bubble below is
            // measured at the full row width.
            cell->configureCellWithMessage(voice, false);
            cell->layoutIfNeeded();
            const auto& bubble = cell->messageBubbleView();
            const platform::Label& length = bubble.voiceDurationLabel();
            EXPECT_EQ(length.text(), std::string(seconds) + "''");
            const Rect frame = length.frame();
            // Asks how wide the text would be with room to spare. A label narrower than that would
            // shorten it.
            EXPECT_GE(frame.width(), length.sizeThatFits(platform::Size{1000, frame.height()}).width)
                << seconds << " s: the length is cut";
            const Rect b = bubble.bubbleFrame();
            // The label has to fit the text and also stay within the bubble on both sides. The
            // bubble is narrowest for "1", at 80 points, while "55.0" and "60.0" have the longest
            // text.
            EXPECT_GE(frame.x(), b.x()) << seconds << " s";
            EXPECT_LE(frame.maxX(), b.maxX()) << seconds << " s";
        }
    }
}

TEST(BubbleGeometry, APhotoAtHandKeepsItsProportionsAndOneToLoadFillsASquare)
{
    // The longer side becomes 120 and the other follows in proportion: 600 * 120 / 800 = 90. A
    // small picture is enlarged to the same limit. The strip would come out 1.2 points high, so
    // its shorter side is held at 60.
    const struct {
        int width, height;
        double bubbleWidth, bubbleHeight;
    } cases[] = {
        {800, 600, 120, 90}, // the landscape photo that came out nearly square
        {600, 800, 90, 120},
        {100, 100, 120, 120},
        {1000, 10, 120, 60}, // a strip: the shorter side keeps half
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Four bytes to a pixel, all with the same value: the size is what counts here, not what
        // the picture shows.
        auto photo = platform::Image::fromPixels(
            c.width, c.height, std::vector<std::uint8_t>(static_cast<size_t>(c.width * c.height * 4), 90));
        const platform::Size size = QVMessageBubbleView::neededSizeForPhoto(photo);
        EXPECT_DOUBLE_EQ(size.width, c.bubbleWidth);
        EXPECT_DOUBLE_EQ(size.height, c.bubbleHeight);
    }
    // A photo still to be loaded has no proportions to go by, so its place is a square.
    const platform::Size unknown = QVMessageBubbleView::neededSizeForPhoto(nullptr);
    EXPECT_DOUBLE_EQ(unknown.width, QVMessageBubbleView::kPhotoSide);
    EXPECT_DOUBLE_EQ(unknown.height, QVMessageBubbleView::kPhotoSide);
}

// A stretched bubble is one surface: its nine pieces meet without a lighter
// line between them, at either scale and wherever it lies between pixels (a
// list stopped between pixels, a bubble of a measured width).
TEST(BubbleGeometry, AStretchedBubbleShowsNoSeamAtEitherScale)
{
    for (const int side : {ChatKitMessage::Sending, ChatKitMessage::Receiving}) {
        const auto picture = platform::ChatKitBubbleFactory::bubbleImage(side, ChatKitMessage::Text);
        ASSERT_NE(picture, nullptr);
        // Two scales and five offsets for each side, so the edges between the pieces fall at
        // different places within a pixel.
        for (const double scale : {1.0, 2.0})
            for (const double shift : {0.0, 0.25, 0.3, 0.5, 0.7}) {
                SCOPED_TRACE(
                    ::testing::Message() << "side " << side << ", scale " << scale << ", shift " << shift);
                auto canvas = std::make_shared<platform::View>(Rect(0, 0, 200, 110));
                canvas->setBackgroundColor(platform::Color::white());
                // The size is fractional as well, so the right and bottom edges do not line up
                // with pixels even when the shift is 0.
                const Rect bubble(10 + shift, 10 + shift, 150.3, 81.7);
                auto view = std::make_shared<platform::ImageView>(bubble);
                view->setImage(picture);
                canvas->addSubview(view);
                const auto pixels = platform::ViewRenderer::renderPixels(*canvas, scale);
                // Turns a point into a place in the pixel array, row by row. At scale 2 the point
                // (10.3, 20) is column 20 of row 40.
                const auto at = [&](double x, double y) {
                    return pixels.argb[static_cast<size_t>(std::floor(y * scale)) * pixels.width
                        + static_cast<size_t>(std::floor(x * scale))];
                };
                // The fill in the middle of the body; then every pixel across the
                // body, down and along, away from its outline and tail.
                const uint32_t fill = at(bubble.midX(), bubble.midY());
                // Compares the three low colour bytes and leaves out the top one. A difference of
                // up to 2 passes as rounding from stretching and blending.
                const auto same = [fill](uint32_t pixel) {
                    for (int shiftBits : {0, 8, 16}) {
                        const int a = static_cast<int>((pixel >> shiftBits) & 0xFF);
                        const int b = static_cast<int>((fill >> shiftBits) & 0xFF);
                        if (std::abs(a - b) > 2)
                            return false;
                    }
                    return true;
                };
                int seams = 0;
                // Goes one pixel at a time straight down the middle, across any horizontal seam.
                // It stays 4 points away from the outline at both ends.
                for (double y = bubble.y() + 4; y < bubble.maxY() - 4; y += 1 / scale)
                    seams += !same(at(bubble.midX(), y));
                // The scan along finds vertical seams. Leaving out 10 points on both sides clears
                // the tail whichever side it is on.
                for (double x = bubble.x() + 10; x < bubble.maxX() - 10; x += 1 / scale)
                    seams += !same(at(x, bubble.y() + 30));
                EXPECT_EQ(seams, 0) << "pixels lighter or darker than the fill across the bubble";
            }
    }
}

namespace {

// The characters of each line a text view draws, blanks and line ends closing
// the line left out (they hang past its end or end it).
std::vector<std::string> shownLines(const GlintTextView& view)
{
    std::vector<std::string> lines;
    const auto& placed = view.lines(); // laid out first: the drawn text is the layout's
    // Line ranges count UTF-16 units, so the text is converted before it is sliced. A character
    // such as "家" is one unit but three bytes, and slicing the UTF-8 text by these numbers would
    // tear it apart.
    const std::u16string drawn = platform::Utf16::toUtf16(view.drawnText().string());
    // Zero-width spaces are not in this set, so a line made of them keeps its characters.
    const std::u16string closing = u" \t\n\r\v\f\u0085\u2028\u2029";
    for (const auto& at : placed) {
        std::u16string line = drawn.substr(at.range.location, at.range.length);
        // A line of nothing but blanks becomes an empty string. It still counts as a line, and the
        // expected lists hold "" for it.
        while (!line.empty() && closing.find(line.back()) != std::u16string::npos)
            line.pop_back();
        lines.push_back(platform::Utf16::fromUtf16(line));
    }
    return lines;
}

std::vector<std::string> layoutLines(const GlintTextView& view, double width)
{
    // A separate text view with the bubble's font, spacing and text but a width of the caller's
    // choosing, as a reference for where lines break. It takes the bubble's length limit too, or a
    // very long text would give it more lines than the bubble shows.
    GlintTextView whole(Rect(0, 0, width, 0));
    whole.setMaxShownLength(QVMessageBubbleView::kMaxShownLength);
    whole.setFont(view.font());
    whole.setLineSpacing(view.lineSpacing());
    whole.setText(view.text());
    return shownLines(whole);
}

} // namespace

// A text bubble is as wide as the widest line of its text laid out at the
// widest a bubble goes; at that width its text view lays the text out in the
// same lines, whatever stands at a line's end: blanks before a line end hang
// past it as they do where a line wraps, and an emoticon's picture is drawn
// inside the view. The lines the whole text takes at the widest are the
// bubble's, and no picture reaches past its text view. A text with nothing
// wide to draw (zero-width spaces, blanks) still gets a text view that shows
// its line (one of no width laid none out).
TEST(BubbleGeometry, ABubbleShowsTheLinesItWasMeasuredWith)
{
    using testsupport::repeated;
    // An empty list of lines means that they are not spelled out, and the text is then checked
    // against the reference layouts alone. A list holding one empty string is a real expectation:
    // one blank line.
    struct Case {
        std::string text;
        std::vector<std::string> lines; // when known beforehand
    };
    // Sixty-one emoji tied together by zero-width joiners, many UTF-16 units without an ordinary
    // place to break.
    const std::string zwjChain = "👩" + repeated("\u200D👩", 60);
    const std::vector<Case> cases = {
        {"See you tomorrow \nok", {"See you tomorrow", "ok"}},
        {"第一行 \n第二行", {"第一行", "第二行"}},
        {"See you tomorrow" + std::string(60, ' ') + "\nok", {"See you tomorrow", "ok"}},
        {"See you tomorrow \t \r\nok  ", {"See you tomorrow", "ok"}},
        {"好的 ", {"好的"}},
        {"明天 \n 后天  \n\n大后天   ", {"明天", " 后天", "", "大后天"}},
        {"a \u2028b  \u2029c ", {"a", "b", "c"}},
        {"下午三点家长会，请准时参加。 \n谢谢 ", {}},
        {"请看 www.school.cn/notes  \n好的", {}},
        {repeated("see the notes ", 6) + " \n" + repeated("家", 20) + "  ", {}},
        {"好的[微笑]", {}},
        {repeated("好的[微笑]", 12), {}},
        {repeated("[微笑]", 30), {}},
        {"明天上午九点开家长会[色][色] \n[微笑] ", {}},
        {repeated("家长会", 3) + "[微笑]" + repeated("请准时", 3), {}},
        {repeated("abc", 80) + " \nx", {}},
        {zwjChain + " \nok", {}},
        {"👨‍👩‍👧‍👦 " + zwjChain, {}},
        {repeated("😀", 40) + " \n😀", {}},
        // Nothing wide to draw: the text view is a line's height wide, not 0.
        {"\u200B\u200B\u200B", {"\u200B\u200B\u200B"}},
        {"   ", {""}},
    };
    for (int side : {ChatKitMessage::Sending, ChatKitMessage::Receiving}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text.substr(0, 40) + (side == ChatKitMessage::Sending ? " sent" : " received"));
            const ChatKitMessage message = geometryMessage(ChatKitMessage::Text, side, c.text);
            const double height = QVMessageBubbleView::calculateCellHeightWithMessage(message);
            auto bubble = std::make_shared<QVMessageBubbleView>(Rect(0, 0, 264, height), message);
            bubble->configureCellWithMessage(message);
            bubble->layoutIfNeeded();
            const GlintTextView& shown = bubble->displayTextView();
            // A text view of no width lays out no lines, which is the danger with zero-width
            // spaces or plain blanks.
            EXPECT_GT(shown.bounds().width(), 0);
            const std::vector<std::string> lines = shownLines(shown);
            if (!c.lines.empty()) {
                EXPECT_EQ(lines, c.lines);
            }
            // Checks against the widest text a bubble allows, 176 points, and then against the
            // view's own width. If both agree, shrinking the bubble to its widest line has moved
            // no line break.
            EXPECT_EQ(lines, layoutLines(shown, 320 * 0.55));
            EXPECT_EQ(lines, layoutLines(shown, shown.bounds().width()));
            for (const auto& picture : shown.pictureViews()) {
                if (picture->isHidden())
                    continue;
                // Picture frames count from the text view's corner, so they are compared with its
                // bounds directly. Half a point is allowed for rounding.
                EXPECT_GE(picture->frame().origin.x, -0.5);
                EXPECT_LE(picture->frame().maxX(), shown.bounds().width() + 0.5);
            }
            // Every line shows, none cut off below.
            EXPECT_LE(shown.contentHeight(), shown.bounds().height() + 0.5);
        }
    }
}
