// The inline-image label: its one added link, line layout that grows with the
// text, pictures on the baseline over their placeholders, links found where
// they are drawn, and the long-press menu.
#include "richtext/RowLabel.h"
#include "support/UiDriver.h"

#include "widgets/InlayLabel.h"
#include "widgets/MarkupParser.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace hs;
using namespace platform;

namespace {

// A label as the screens make one: parsed markup, a system font over all of it.
std::shared_ptr<InlayLabel> inlayLabelFor(const std::string& message, double width = 240)
{
    return rowLabel(message, {10, 10}, width);
}

TEST(InlayLabel, AddsOneLinkForTheFirstAddress)
{
    struct LinkCase {
        std::string text;
        std::optional<InlayLink> link;
    };
    const std::vector<LinkCase> cases = {
        // The blanks around an address are no part of its link.
        {"see http://a.cn/x more", InlayLink{{4, 13}, "http://a.cn/x"}},
        {"go to http://a.cn/x", InlayLink{{6, 13}, "http://a.cn/x"}},
        {"abc.com/path x", InlayLink{{0, 7}, "abc.com"}},
        {"mail me.com", InlayLink{{5, 6}, "me.com"}},
        {"mail me.com now", InlayLink{{5, 6}, "me.com"}},
        {"a\twww.a.cn\nb c", InlayLink{{2, 10}, ""}}, // only a space ends it
        {"x www.a.cn then http://b.cn", InlayLink{{16, 11}, "http://b.cn"}},
        {"家长 https://校园.cn", InlayLink{{3, 13}, "https://校园.cn"}},
        {"no address here", std::nullopt},
    };
    for (const auto& c : cases) {
        InlayLabel label(Rect(0, 0, 200, 40));
        label.setAttString(AttributedString(c.text), {});
        if (c.link) {
            ASSERT_EQ(label.customLinks().size(), 1u) << c.text;
            EXPECT_EQ(label.customLinks()[0], *c.link) << c.text;
            // The underline stops with the link.
            label.setAutomaticallyAddLinksForType(0);
            const auto shown = label.attributedTextWithLinks();
            const size_t end = c.link->range.location + c.link->range.length;
            EXPECT_TRUE(shown->attributesAt(end - 1).underline) << c.text;
            if (end < shown->length()) {
                EXPECT_FALSE(shown->attributesAt(end).underline) << c.text;
            }
            if (c.link->range.location > 0) {
                EXPECT_FALSE(shown->attributesAt(c.link->range.location - 1).underline) << c.text;
            }
        } else {
            EXPECT_TRUE(label.customLinks().empty()) << c.text;
        }
    }
}

TEST(InlayLabel, ColoursAndUnderlinesLinksAndSkipsARangeOutsideTheText)
{
    InlayLabel label(Rect(0, 0, 200, 40));
    label.setAttString(AttributedString("go to http://a.cn/x"), {});
    label.addCustomLink("http://far.away", {50, 4});
    auto text = label.attributedTextWithLinks();
    ASSERT_TRUE(text);
    const TextAttributes on = text->attributesAt(8);
    EXPECT_EQ(on.color, Color::blueColor());
    EXPECT_TRUE(on.underline);
    EXPECT_FALSE(text->attributesAt(2).underline);
    label.setUnderlineLinks(false);
    EXPECT_FALSE(label.attributedTextWithLinks()->attributesAt(8).underline);
    // A new text drops the links added for the old one.
    label.setAttributedText(AttributedString("plain"));
    EXPECT_TRUE(label.customLinks().empty());
}

TEST(InlayLabel, SetTextTrimsAndJoinsLineEnds)
{
    InlayLabel label(Rect(0, 0, 200, 40));
    label.setText(" \r\n 第一行\r\n第二行 \n\n");
    EXPECT_EQ(label.text(), "第一行\n第二行");
    EXPECT_EQ(label.attributedText().string(), "第一行\n第二行");
}

TEST(InlayLabel, LinesAndHeightGrowWithTheText)
{
    EXPECT_EQ(InlayLabel(Rect(0, 0, 200, 0)).sizeThatFits({200, 1000}), (Size{0, 0}));
    auto one = inlayLabelFor("明天上午九点开会");
    ASSERT_EQ(one->lines().size(), 1u);
    const Size suggested
        = TextLayout(one->attributedText(), {}).suggestFrameSize({240, TextLayout::kUnbounded});
    EXPECT_EQ(one->frame().size, (Size{std::floor(suggested.width + 1), std::floor(suggested.height + 1)}));

    std::string longer;
    for (int i = 0; i < 6; ++i)
        longer += "明天上午九点在学校礼堂开家长会，";
    auto many = inlayLabelFor(longer);
    EXPECT_GE(many->lines().size(), 4u);
    EXPECT_GT(many->frame().height(), one->frame().height() * 3);
    EXPECT_LE(many->frame().width(), 241);
    // Lines follow each other downward.
    for (size_t i = 1; i < many->lines().size(); ++i)
        EXPECT_GT(many->lines()[i].origin.y, many->lines()[i - 1].origin.y);
}

TEST(InlayLabel, PicturesSitOnTheBaselineOverTheirPlaceholders)
{
    auto label = inlayLabelFor("你好[微笑]今天[撇嘴]");
    ASSERT_EQ(label->images(), (std::vector<InlayImageSpec>{{2, "[001]"}, {5, "[002]"}}));
    ASSERT_EQ(label->pictureViews().size(), 2u);
    ASSERT_EQ(label->lines().size(), 1u);
    const TextLayoutLine& line = label->lines()[0];
    for (size_t i = 0; i < 2; ++i) {
        const Rect f = label->pictureViews()[i]->frame();
        EXPECT_EQ(f.size, (Size{20, 20}));
        // 16 above the baseline, 4 below.
        EXPECT_NEAR(f.y(), line.origin.y - 16, 1e-6);
        EXPECT_NEAR(f.x(), line.origin.x + line.offsetForIndex(size_t(label->images()[i].location)), 1e-6);
        EXPECT_EQ(label->pictureViews()[i]->image()->name(), label->images()[i].fileName);
    }
    EXPECT_GT(label->pictureViews()[1]->frame().x(), label->pictureViews()[0]->frame().maxX());

    // Pictures next to each other each get their own place.
    auto pair = inlayLabelFor("[色][得意]");
    ASSERT_EQ(pair->pictureViews().size(), 2u);
    EXPECT_NEAR(pair->pictureViews()[1]->frame().x(), pair->pictureViews()[0]->frame().maxX(), 1e-3);
}

TEST(InlayLabel, DrawsOnlyEmojiPicturesAndOnlyWhereTheTextShows)
{
    MarkupParser parser;
    AttributedString text = parser.attrStringFromMarkup(
        "a<img src=\"avatar_0.png\">b<img src=\"[003]\">c\nd\ne\nf<img src=\"[001]\">");
    InlayLabel label(Rect(0, 0, 200, 30));
    label.setAttString(text, parser.images());
    // The bundle picture that is not an emoji stays out; the last line does not fit.
    ASSERT_EQ(label.pictureViews().size(), 1u);
    EXPECT_EQ(label.pictureViews()[0]->image()->name(), "[003]");
}

// Each change lays the label out at once; a layout pass then finds nothing new
// unless the size changed or a setter left the layout for it.
TEST(InlayLabel, LaysOutOncePerChangeAndAgainForANewSizeOrLaterPictures)
{
    auto label = inlayLabelFor("明天上午九点[微笑]在学校礼堂开家长会，请准时参加[色]");
    const auto views = label->pictureViews();
    ASSERT_EQ(views.size(), 2u);
    const size_t lines = label->lines().size();
    label->setNeedsLayout();
    label->layoutIfNeeded();
    EXPECT_EQ(label->pictureViews(), views); // the same views where they were
    EXPECT_EQ(label->lines().size(), lines);

    label->setFrame(Rect(10, 10, 80, 400));
    label->layoutIfNeeded();
    EXPECT_GT(label->lines().size(), lines);

    // Pictures set on their own are placed by the next layout pass.
    label->setImages({{label->images()[0]}});
    label->setNeedsLayout();
    label->layoutIfNeeded();
    EXPECT_EQ(label->pictureViews().size(), 1u);
}

TEST(InlayLabel, FindsTheLinkUnderAPoint)
{
    auto label = inlayLabelFor("通知见 http://school.cn/a 谢谢");
    ASSERT_EQ(label->customLinks().size(), 1u);
    const TextLayoutLine& line = label->lines().at(0);
    const double x = line.origin.x + (line.offsetForIndex(6) + line.offsetForIndex(8)) / 2;
    auto link = label->linkAtPoint({x, line.origin.y - 5});
    ASSERT_TRUE(link);
    EXPECT_EQ(link->url, "http://school.cn/a");
    EXPECT_FALSE(label->linkAtPoint({line.origin.x + 2, line.origin.y - 5}));
    EXPECT_FALSE(label->linkAtPoint({x, line.origin.y + 40}));

    label->setOnlyCatchTouchesOnLinks(true);
    EXPECT_EQ(label->hitTest({line.origin.x + 2, line.origin.y - 5}), nullptr);
    EXPECT_EQ(label->hitTest({x, line.origin.y - 5}), label.get());
}

// In right-to-left text the link lies where the bidirectional order put it,
// not where its characters' carets would say: a tap answers where it is drawn.
TEST(InlayLabel, ALinkInRightToLeftTextAnswersWhereItIsDrawn)
{
    const std::vector<std::string> texts = {
        "زوروا موقع المدرسة http://a.cn/x اليوم",
        "http://a.cn/x موقع المدرسة",
        "مرحبا http://a.cn/x",
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        auto label = inlayLabelFor(text);
        ASSERT_EQ(label->lines().size(), 1u);
        ASSERT_EQ(label->customLinks().size(), 1u);
        const InlayLink link = label->customLinks()[0];
        const TextLayoutLine& line = label->lines()[0];
        // Where the link's glyphs are drawn.
        double left = 1e9, right = -1e9;
        for (const auto& cluster : line.clusters)
            if (cluster.characters.location >= link.range.location
                && cluster.characters.location < link.range.location + link.range.length) {
                left = std::min(left, line.origin.x + cluster.x);
                right = std::max(right, line.origin.x + cluster.x + cluster.width);
            }
        ASSERT_LT(left, right);
        EXPECT_GT(right - left, 40);
        const double y = line.origin.y - 4;
        for (double x = 0.5; x < label->frame().width(); x += 1) {
            if (std::abs(x - left) < 1 || std::abs(x - right) < 1)
                continue;
            const bool onLink = x > left && x < right;
            const auto found = label->linkAtPoint({x, y});
            EXPECT_EQ(found.has_value(), onLink) << "x " << x << ", link drawn at " << left << "-" << right;
            if (found) {
                EXPECT_EQ(found->url, "http://a.cn/x");
            }
        }
    }
}

TEST(InlayLabel, LongPressMenuCopiesTheTextWithItsEmojiCodes)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    auto label = inlayLabelFor("好的[微笑]明天见");
    screen->view()->addSubview(label);
    const Point centre = label->convertPointToView(label->bounds().center(), nullptr);

    ui.touch(TouchPhase::Began, centre);
    ui.advance(0.9);
    EXPECT_FALSE(EditMenu::sharedMenu().isMenuVisible());
    ui.advance(0.2);
    ui.touch(TouchPhase::Ended, centre);
    auto& menu = EditMenu::sharedMenu();
    ASSERT_TRUE(menu.isMenuVisible());
    std::vector<std::string> titles;
    for (const auto& item : menu.menuItems())
        titles.push_back(item.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"转发", "拷贝", "删除"}));
    EXPECT_EQ(menu.targetView().get(), label.get());

    ASSERT_TRUE(menu.chooseItem("拷贝"));
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "好的[微笑]明天见");
    EXPECT_FALSE(menu.isMenuVisible());
}

} // namespace
