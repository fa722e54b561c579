// The rule the labels' lines follow: the last line of a wrapped paragraph never
// shows one character alone, nor one character with only its closing marks
// ("鞋。", "合！", "鞋。”"): the line before gives it one more character.
#include "widgets/InlayLabel.h"

#include "platform/foundation/Utf16.h"
#include "platform/render/LineMarks.h"
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hs;
using namespace platform;

namespace {

struct LastLineCase {
    std::string text;
    size_t
        firstLineLength; // the width is that of the first this many characters, as a break would leave them
};

// Whether `units` shows one character, alone or followed only by closing marks.
bool showsOneCharacter(std::u16string units)
{
    while (!units.empty() && (units.back() == u' ' || units.back() == u'\n'))
        units.pop_back();
    if (units.empty())
        return false;
    size_t at = units[0] >= 0xD800 && units[0] <= 0xDBFF ? 2 : 1;
    while (at < units.size() && isClosingMark(units[at]))
        ++at;
    return at == units.size();
}

TEST(LineBreakRule, NoLastLineOfOneCharacterWithItsClosingMarks)
{
    const std::vector<LastLineCase> cases = {
        {"今天我们一起去买了一双新鞋。", 12},
        {"他说这就是我们心中的神。", 10},
        {"这次的活动大家都觉得很合！", 11},
        {"她说：“我买了新鞋。”", 8},
        {"下午三点在操场集合。", 8},
        // One character alone, as before.
        {"明天上午九点开家长会", 9},
    };
    TextAttributes base;
    base.font = Font::systemFont(14);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const AttributedString text(c.text);
        const TextLayout layout(text, base);
        const std::u16string units = Utf16::toUtf16(c.text);
        // Wide enough for the first characters and not one more.
        const double width = layout.line({0, c.firstLineLength}).width + 0.5;
        ASSERT_LT(width, layout.line({0, c.firstLineLength + 1}).width);

        const auto lines = layout.frame(Rect(0, 0, width, 400));
        ASSERT_GE(lines.size(), 2u);
        const TextRange last = lines.back().range;
        EXPECT_FALSE(showsOneCharacter(units.substr(last.location, last.length)))
            << "last line: " << Utf16::fromUtf16(units.substr(last.location, last.length));
        // The line before gave one character: it holds one fewer than fit.
        EXPECT_EQ(lines[lines.size() - 2].range.length, c.firstLineLength - 1);
        EXPECT_EQ(last.location + last.length, units.size());

        // The labels follow the same lines.
        InlayLabel label(Rect(0, 0, width, 400));
        label.setFont(Font::systemFont(14));
        label.setText(c.text);
        ASSERT_EQ(label.lines().size(), lines.size());
        EXPECT_EQ(label.lines().back().range, last);
    }
}

} // namespace
