// Cleaning an HTML text for a web view: tags removed, table widths dropped,
// white space folded, doubled line breaks, YouTube players as embed frames and
// inline frames kept only from allowed sources.
#include "core/HtmlProcessing.h"

#include <gtest/gtest.h>

using namespace hs;

// Runs each sample through the whole cleaning, so an expected text shows the combined result of
// the steps and not one step alone. In the sample with two line breaks, the line feed and blank
// between them must not keep them apart.
TEST(HtmlProcessingTest, EachStepInItsOrder)
{
    struct Case {
        const char* what;
        const char* html;
        // Tag names to strip, given without brackets. An empty list strips none, but the other
        // steps still run.
        std::vector<std::string> tags;
        const char* cleaned;
    };
    // In the player sample the video id ends at the "&", so "&hl=en" does not reach the embed
    // address. The resulting frame has an allowed source and therefore survives the frame filter.
    const Case cases[] = {
        {"listed tags go in any case, their content stays", "<P>a<FONT color=red>b</font></p>", {"font"},
            "<P>ab</p>"},
        {"unlisted tags stay", "<span>x</span>", {}, "<span>x</span>"},
        {"table widths go", "<table border=1 width=\"600\"><tr><td width=9>x</td></tr></table>", {},
            "<table border=1><tr><td width=9>x</td></tr></table>"},
        {"line feeds and tabs become blanks, two blanks one", "a\n\tb", {}, "a b"},
        {"a no-break space between tags goes", "<b>x</b>\u00A0<i>y</i>", {}, "<b>x</b><i>y</i>"},
        {"two line breaks become one", "a<br>\n <BR/>b", {}, "a<br>b"},
        {"one line break stays", "a<br>b", {}, "a<br>b"},
        {"a YouTube player object becomes the embed frame",
            "<object width=\"425\"><param name=\"movie\" value=\"http://www.youtube.com/v/AbC_12-x&hl=en\">"
            "</param></object>",
            {},
            "<iframe class=\"youtube-player\" type=\"text/html\" "
            "src=\"https://www.youtube.com/embed/AbC_12-x\" "
            "frameborder=\"0\" allowfullscreen></iframe>"},
        {"frames of other sources go", "a<iframe src=\"http://ads.example/x\"></iframe>b", {}, "ab"},
        {"a frame without a source goes", "a<iframe></iframe>b", {}, "ab"},
        {"allowed frames stay", "<iframe width=1 src='https://player.vimeo.com/video/7'></iframe>", {},
            "<iframe width=1 src='https://player.vimeo.com/video/7'></iframe>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HtmlProcessing::prepareHTMLAndRemoveTags(c.html, c.tags), c.cleaned) << c.what;
    }
    // Without a tag list the font tag stays, while the line feed still becomes a blank.
    EXPECT_EQ(HtmlProcessing::prepareHTML("<font>a</font>\n"), "<font>a</font> ");
}

TEST(HtmlProcessingTest, OnlyBlankFileAndTheEmbedPlayersAreAllowedInFrames)
{
    for (const char* url : {"about:blank", "file:///tmp/page.html", "http://www.youtube.com/embed/xyz",
             "https://youtube.com/embed/xyz", "//www.youtube-nocookie.com/embed/xyz",
             "https://player.vimeo.com/video/12"})
        EXPECT_TRUE(HtmlProcessing::shoudAllowURL(url)) << url;
    // A known site is not enough: a YouTube watch page and a plain vimeo.com address are refused
    // because they are not embed players. The evil.example address has the YouTube host in its
    // path, so a search for that text anywhere in the address would wrongly accept it.
    for (const char* url : {"", "about:srcdoc", "http://www.youtube.com/watch?v=xyz", "https://vimeo.com/12",
             "http://evil.example/www.youtube.com/embed/x", "javascript:alert(1)"})
        EXPECT_FALSE(HtmlProcessing::shoudAllowURL(url)) << url;
}
