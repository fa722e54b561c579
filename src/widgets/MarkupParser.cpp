#include "widgets/MarkupParser.h"

#include "widgets/GlintTextEmojiRun.h"

#include "platform/foundation/Regex.h"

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

platform::AttributedString MarkupParser::attrStringFromMarkup(const std::string& markup)
{
    static const platform::Regex pieces(
        "(.*?)(<[^>]+>|\\z)", platform::Regex::CaseInsensitive | platform::Regex::DotMatchesLineSeparators);
    static const platform::Regex source("(?<=src=\")[^\"]+");

    platform::AttributedString result;
    platform::TextAttributes textAttributes;
    textAttributes.font = platform::Font(font_, kFontSize);
    platform::TextAttributes placeholder;
    placeholder.inlineBox = platform::InlineBox{kImageAscent, kImageDescent, kImageWidth};
    placeholder.color = platform::Color::clear();

    for (const auto& match : pieces.matches(markup)) {
        const std::string piece = platform::Regex::groupText(markup, match);
        if (piece.empty())
            continue;
        // Piece 0 is the text, piece 1 the tag body; anything after a second "<" is lost.
        const size_t open = piece.find('<');
        const std::string text = piece.substr(0, open);
        if (!text.empty())
            result.appendText(markupUnescaped(text), textAttributes);
        if (open == std::string::npos)
            continue;
        const size_t next = piece.find('<', open + 1);
        const std::string tag
            = piece.substr(open + 1, next == std::string::npos ? std::string::npos : next - open - 1);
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
    std::string out;
    size_t done = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char close = text[i] == '[' ? ']' : text[i] == '(' ? ')' : 0;
        if (!close)
            continue;
        const size_t end = text.find(close, i + 1);
        if (end == std::string::npos)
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
