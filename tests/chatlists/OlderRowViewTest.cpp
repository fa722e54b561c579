// The chat list row view: emotion codes of the bundle table as picture tags
// (the row's own text escaped first), and the row's layout after each change.
#include "chat/IMListCell.h"
#include "support/ScreenTest.h"
#include "widgets/InlayLabel.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

using namespace hs;
using platform::Rect;

namespace {

// Checks how a chat list row turns message text into markup and how its frames follow what is put
// in it. transformString escapes the text and swaps known emotion codes for picture tags;
// setContentText is then checked by reading back the label's text and pictures. The layout case
// sets title, time, text and thumbnail in turn on one row, because each step builds on the frames
// the last one left.
const std::string kOlderSmileTag = "<img src=\"[001]\" width='16' height='16'>";
const std::string kOlderCryTag = "<img src=\"[006]\" width='16' height='16'>";

} // namespace

class OlderRowViewTest : public ScreenTest { };

TEST_F(OlderRowViewTest, EmotionCodesBecomePictureTagsAndEverythingElseStaysText)
{
    struct Case {
        const char* text;
        std::string markup;
    };
    // The order matters: escaping comes first, so "&lt;(#微笑)" turns into "&amp;lt;" plus a tag
    // whose own "<" is intact. Tags escaped after the swap would show as text.
    const Case cases[] = {
        {"早(#微笑)", "早" + kOlderSmileTag},
        {"(#微笑)和(#微笑)", kOlderSmileTag + "和" + kOlderSmileTag}, // the same code twice
        {"(#微笑)(#流泪)", kOlderSmileTag + kOlderCryTag},
        {")早(#微笑)", ")早" + kOlderSmileTag}, // a ")" before "(#" ends no code
        {"(#没有这个)", "(#没有这个)"}, // unknown code
        {"(#微 笑)", "(#微 笑)"}, // a blank inside is no code
        {"(#)", "(#)"},
        {"(#微笑", "(#微笑"},
        // The text's own markup is shown, never read.
        {"a<b&c>", "a&lt;b&amp;c&gt;"},
        {"<img src=\"[001]\">", "&lt;img src=\"[001]\"&gt;"},
        {"&lt;(#微笑)", "&amp;lt;" + kOlderSmileTag},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IMListCell::transformString(c.text), c.markup) << c.text;
}

TEST_F(OlderRowViewTest, ReceivedMarkupShowsAsTextAndOnlyCodesBecomePictures)
{
    struct Case {
        const char* content;
        const char* shown; // the label's text, a picture's placeholder as "."
        std::vector<std::string> pictures;
    };
    const Case cases[] = {
        {"<img src=\"[002]\">看", "<img src=\"[002]\">看", {}},
        {"1 &lt; 2 & <b>粗</b>", "1 &lt; 2 & <b>粗</b>", {}},
        {"好(#微笑)<a href='x'>", "好.<a href='x'>", {"[001]"}},
    };
    for (const Case& c : cases) {
        auto row = std::make_shared<IMListCell>(Rect(0, 0, 320, 0));
        row->setContentText(c.content);
        const auto& label = row->contentLabel();
        // Text escaped going in and read as markup by the label comes back as it was typed, so
        // "&lt;" stays four characters and does not become "<".
        EXPECT_EQ(label->attributedText().string(), c.shown) << c.content;
        std::vector<std::string> pictures;
        for (const auto& placed : label->images())
            pictures.push_back(placed.fileName);
        EXPECT_EQ(pictures, c.pictures) << c.content;
    }
}

TEST_F(OlderRowViewTest, TheRowGrowsWithItsContentAndKeepsTheSeparatorAtItsFoot)
{
    // The starting width of 100 and height of 10 are replaced; only the origin survives. A title
    // alone gives 20 + 15 = 35, and the separator sits at y 35, just under the row.
    auto row = std::make_shared<IMListCell>(Rect(0, 40, 100, 10));
    row->setTitleText("王老师");
    EXPECT_EQ(row->titleLabel()->frame(), Rect(15, 10, 180, 20));
    // Without content or thumbnail: title + 15.
    EXPECT_EQ(row->frame(), Rect(0, 40, 320, 35));
    EXPECT_EQ(row->backgroundImageView()->frame(), Rect(0, 35, 320, 1));

    const std::string time = "昨天 12:30";
    row->setTimeText(time);
    const double timeWidth
        = platform::TextMeasure::measure(time, platform::Font::named("Arial", 11), 255).width;
    // The right edge is fixed at 310, so a wider time moves the label's left edge further left.
    EXPECT_DOUBLE_EQ(row->timeLabel()->frame().x(), 310 - timeWidth);
    EXPECT_DOUBLE_EQ(row->timeLabel()->frame().y(), 15);

    row->setContentText("明天下午三点开家长会，请准时参加(#微笑)谢谢大家的配合与支持");
    const Rect text = row->contentLabel()->frame();
    EXPECT_EQ(text.origin, (platform::Point{20, 32}));
    EXPECT_LE(text.width(), 241);
    EXPECT_GT(text.height(), 20) << "a long text wraps onto more lines";
    EXPECT_DOUBLE_EQ(row->frame().height(), 20 + text.height() + 15);
    EXPECT_DOUBLE_EQ(row->backgroundImageView()->frame().y(), row->frame().height());
    EXPECT_EQ(row->contentLabel()->images().size(), 1u);

    auto picture = std::make_shared<platform::ImageView>();
    picture->setImage(platform::Image::named("placeholderImage"));
    row->setThumbnailImage(picture);
    ASSERT_NE(row->thumbnailImageView(), nullptr);
    // Below the text, and inside the row.
    EXPECT_EQ(row->thumbnailImageView()->frame(), Rect(60, text.maxY() + 10, 60, 60));
    EXPECT_EQ(row->thumbnailImageView()->image(), picture->image());
    // For a text 40 high, maxY is 32 + 40 = 72, the thumbnail starts at 82, and the row is 82 + 60
    // + 5 = 147 high.
    EXPECT_DOUBLE_EQ(row->frame().height(), text.maxY() + 10 + 60 + 5);
    EXPECT_DOUBLE_EQ(row->backgroundImageView()->frame().y(), row->frame().height());

    // A second content replaces the first: one text label in the row.
    row->setContentText("短");
    int labels = 0;
    for (const auto& subview : row->subviews())
        labels += std::dynamic_pointer_cast<InlayLabel>(subview) != nullptr;
    // Counted by type, since a leftover label under the new one would not show in contentLabel().
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(row->contentLabel()->attributedText().string(), "短");
}

TEST_F(OlderRowViewTest, WebAddressesAreFoundInOrder)
{
    // An address runs to the next blank or to the end of the text; the words around it are left
    // out.
    EXPECT_EQ(IMListCell::addHttpArr("看 http://a.example/x 和 https://b.example"),
        (std::vector<std::string>{"http://a.example/x", "https://b.example"}));
    EXPECT_TRUE(IMListCell::addHttpArr("没有链接").empty());
}
