#include "core/HtmlProcessing.h"

#include "platform/foundation/Regex.h"

namespace hs {

using platform::Regex;

namespace {

std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    std::string out;
    size_t at = 0;
    for (size_t found; (found = text.find(from, at)) != std::string::npos; at = found + from.size())
        out.append(text, at, found - at).append(to);
    return out.append(text, at, std::string::npos);
}

// A tag name as a pattern: only the letters and digits of a name count.
std::string tagPattern(const std::string& tag)
{
    std::string name;
    for (char c : tag)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            name += c;
    return name;
}

} // namespace

std::string HtmlProcessing::prepareHTML(std::string_view html)
{
    return prepareHTMLAndRemoveTags(html, {});
}

std::string HtmlProcessing::prepareHTMLAndRemoveTags(
    std::string_view html, const std::vector<std::string>& tags)
{
    std::string text(html);
    for (const std::string& tag : tags) {
        const std::string name = tagPattern(tag);
        if (name.empty())
            continue;
        text = Regex("</?" + name + "\\b[^>]*>", Regex::CaseInsensitive).replace(text, "");
    }
    static const Regex tableWidth(
        "(<table\\b[^>]*?)\\s+width\\s*=\\s*(\"[^\"]*\"|'[^']*'|[^\\s>]+)", Regex::CaseInsensitive);
    text = tableWidth.replace(text, "$1");
    text = replaceAll(std::move(text), "\n", " ");
    text = replaceAll(std::move(text), "\t", " ");
    text = replaceAll(std::move(text), ">\u00A0<", "><");
    text = replaceAll(std::move(text), "  ", " ");
    static const Regex doubleBreak("<br\\s*/?>\\s*<br\\s*/?>", Regex::CaseInsensitive);
    text = doubleBreak.replace(text, "<br>");
    static const Regex youTubeObject(
        "<object\\b[^>]*>.*?youtube(?:-nocookie)?\\.com/v/([A-Za-z0-9_-]+).*?</object>",
        Regex::CaseInsensitive | Regex::DotMatchesLineSeparators);
    text = youTubeObject.replace(text,
        "<iframe class=\"youtube-player\" type=\"text/html\" src=\"https://www.youtube.com/embed/$1\" "
        "frameborder=\"0\" allowfullscreen></iframe>");
    static const Regex frame(
        "<iframe\\b([^>]*)>(?:.*?</iframe>)?", Regex::CaseInsensitive | Regex::DotMatchesLineSeparators);
    static const Regex source("\\bsrc\\s*=\\s*[\"']([^\"']*)[\"']", Regex::CaseInsensitive);
    std::string kept;
    size_t at = 0;
    for (const auto& match : frame.matches(text)) {
        const std::string whole = Regex::groupText(text, match, 0);
        const size_t found = text.find(whole, at);
        if (found == std::string::npos)
            continue;
        kept.append(text, at, found - at);
        const std::string attributes = Regex::groupText(text, match, 1);
        const auto src = source.firstMatch(attributes);
        if (src && shoudAllowURL(Regex::groupText(attributes, *src, 1)))
            kept += whole;
        at = found + whole.size();
    }
    return kept.append(text, at, std::string::npos);
}

bool HtmlProcessing::shoudAllowURL(std::string_view url)
{
    static const Regex players(
        "^(https?:)?//(www\\.)?(youtube(-nocookie)?\\.com/embed/|player\\.vimeo\\.com/video/)",
        Regex::CaseInsensitive);
    static const Regex fileScheme("^file:", Regex::CaseInsensitive);
    return url == "about:blank" || fileScheme.search(url) || players.search(url);
}

} // namespace hs
