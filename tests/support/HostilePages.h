#pragma once
// Pages whose work in the page engine grows faster than their size, a few
// kilobytes each that once held the program for seconds or minutes. The tests
// check that each ends within the page's bounds; the hostile-input benchmark
// times the same pages.
#include <string>

namespace testsupport {

inline std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A descendant rule of `levels` + 1 parts over `depth` nested divs: matching
// backtracks over the ancestors.
inline std::string descendantRulePage(int levels, int depth)
{
    std::string selector = "p";
    for (int i = 0; i < levels; ++i)
        selector += " div";
    return "<style>" + selector + " { color: red }</style>" + repeated("<div>", depth) + "最深处"
        + repeated("</div>", depth);
}

// `floats` floats (closed, or left open), `tables` nested tables, and the
// floats again: each table lays its content out again around the floats.
inline std::string floatsAroundTables(int floats, bool leftOpen, int tables)
{
    const std::string around
        = repeated("<div style=\"float: left\">浮动" + std::string(leftOpen ? "" : "</div>"), floats);
    return around + repeated("<table><tr><td>", tables) + "表格" + repeated("</td></tr></table>", tables) + around;
}

// `blocks` blocks of `depth` nested floats with words at each level.
inline std::string nestedFloats(int blocks, int depth)
{
    const std::string block = repeated("<div style=\"float: left\">每层的字 ", depth) + repeated("</div>", depth);
    return repeated(block, blocks);
}

// `open` formatting elements left open across a block's end, then `blocks`
// blocks: the parser reopens them all in every block.
inline std::string formattingAcrossBlocks(int open, int blocks)
{
    return "<div>" + repeated("<b>", open) + "</div>" + repeated("<div>x</div>", blocks);
}

// A style sheet whose text is read as selectors again at every one of its
// `braces` '}' (each begins a rule whose selectors run to the next '{').
inline std::string sheetReadAgainAtEveryBrace(int braces)
{
    return "<style>div p { line-height: 1.4 }" + repeated(" tab: 1.4 }", braces) + " a { color: red }</style>";
}

// A new formatting element left open in each of `rounds` blocks (no two alike,
// so none falls off the parser's list).
inline std::string newFormattingEachRound(int rounds)
{
    std::string out;
    for (int i = 0; i < rounds; ++i)
        out += "<div><b class=\"c" + std::to_string(i) + "\">x</div>";
    return out;
}

// `rules` pairs of hover and active rules for the spans of a div, and `spans`
// spans in one div: a tap on any span restyles every span at each of the tap's
// four changes of state (over, down, up, leave).
inline std::string hoverRulesPage(int rules, int spans)
{
    std::string sheet = "<style>";
    for (int i = 0; i < rules; ++i)
        sheet += "div:hover span { color: #" + std::to_string(100000 + i) + " } div:active span { color: #"
            + std::to_string(200000 + i) + " }\n";
    return sheet + "</style><p>抽奖规则：每人一次</p><div>" + repeated("<span>字</span>", spans) + "</div>";
}

} // namespace testsupport
