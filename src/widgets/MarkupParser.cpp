#include "widgets/MarkupParser.h"

#include "widgets/GlintTextEmojiRun.h"

#include "platform/foundation/Regex.h"

#include <algorithm>

namespace hs {

namespace {

// One pass, so "&amp;lt;" reads as "&lt;" and not as "<".
std::string markupUnescaped(const std::string& text)
{
    static const std::pair<const char*, char> kEntities[]
        = {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&amp;", '&'}};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : kEntities) {
                if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
                    out += c;
                    i += std::char_traits<char>::length(entity);
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

} // namespace

MarkupParser::MarkupParser()
{
    images_.reserve(100);
}

std::vector<std::string_view> MarkupParser::markupPieces(std::string_view markup)
{
    // The pieces "(.*?)(<[^>]+>|\\z)" finds, in one pass: each runs to the end
    // of the next tag ("<", at least one character, then the first ">"), or to
    // the end. The first ">" after each "<" is remembered, so a "<" that opens no
    // tag costs one step: no search starts again from each.
    std::vector<std::string_view> pieces;
    size_t at = 0, close = 0;
    bool closeKnown = false;
    while (at < markup.size()) {
        size_t end = markup.size();
        for (size_t open = markup.find('<', at); open != std::string_view::npos;
             open = markup.find('<', open + 1)) {
            if (!closeKnown || (close != std::string_view::npos && close < open + 1)) {
                close = markup.find('>', open + 1);
                closeKnown = true;
            }
            if (close == std::string_view::npos)
                break; // no tag in the rest: it is text
            if (close > open + 1) {
                end = close + 1;
                break;
            }
        }
        pieces.push_back(markup.substr(at, end - at));
        at = end;
    }
    return pieces;
}

platform::AttributedString MarkupParser::attrStringFromMarkup(const std::string& markup)
{
    static const platform::Regex source("(?<=src=\")[^\"]+");

    platform::AttributedString result;
    platform::TextAttributes textAttributes;
    textAttributes.font = platform::Font(font_, kFontSize);
    platform::TextAttributes placeholder;
    placeholder.inlineBox = platform::InlineBox{kImageAscent, kImageDescent, kImageWidth};
    placeholder.color = platform::Color::clear();

    for (const std::string_view piece : markupPieces(markup)) {
        // Piece 0 is the text, piece 1 the tag body; anything after a second "<" is lost.
        const size_t open = piece.find('<');
        const std::string text(piece.substr(0, open));
        if (!text.empty())
            result.appendText(markupUnescaped(text), textAttributes);
        if (open == std::string_view::npos)
            continue;
        const size_t next = piece.find('<', open + 1);
        const std::string tag(
            piece.substr(open + 1, next == std::string_view::npos ? std::string_view::npos : next - open - 1));
        if (tag.rfind("img", 0) != 0)
            continue;
        for (const auto& src : source.matches(tag)) {
            images_.push_back({int(result.length()), platform::Regex::groupText(tag, src)});
            result.appendText(".", placeholder);
        }
    }
    string_ = result;
    return result;
}

std::string MarkupParser::escapeText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string MarkupParser::markupFromText(const std::string& text)
{
    const auto& table = GlintTextEmojiRun::emojiTable();
    // No code is longer than the table's longest: a longer bracket is no code,
    // and is neither copied nor looked up.
    size_t longest = 0;
    for (const auto& entry : table)
        longest = std::max(longest, entry.first.size());
    std::string out;
    out.reserve(text.size());
    size_t done = 0;
    // The first "]" and ")" at or after the place each was last looked for from:
    // found once for all the openers before it, so no search starts again from
    // each "[" or "(".
    size_t closes[2] = {0, 0};
    bool known[2] = {false, false};
    for (size_t i = 0; i < text.size(); ++i) {
        const int kind = text[i] == '[' ? 0 : text[i] == '(' ? 1 : -1;
        if (kind < 0)
            continue;
        size_t& end = closes[kind];
        if (!known[kind] || (end != std::string::npos && end < i + 1)) {
            end = text.find(kind == 0 ? ']' : ')', i + 1);
            known[kind] = true;
        }
        if (end == std::string::npos || end + 1 - i > longest)
            continue;
        auto found = table.find(text.substr(i, end + 1 - i));
        if (found == table.end())
            continue;
        out += escapeText(text.substr(done, i - done));
        out += "<img src=\"" + escapeText(found->second) + "\" width=\"16\" height=\"16\">";
        done = end + 1;
        i = end;
    }
    out += escapeText(text.substr(done));
    return out;
}

} // namespace hs
