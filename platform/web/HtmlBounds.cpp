#include "platform/web/HtmlBounds.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

namespace {

bool boundsOneOf(std::string_view name, std::initializer_list<std::string_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements that never hold anything, so they never nest.
bool boundsIsVoid(std::string_view name)
{
    return boundsOneOf(name,
        {"area", "base", "br", "col", "embed", "hr", "img", "input", "keygen", "link", "meta", "param",
            "source", "track", "wbr"});
}

// Elements whose content is text up to their end tag.
bool boundsIsRawText(std::string_view name)
{
    return boundsOneOf(
        name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"});
}

bool boundsIsTablePart(std::string_view name)
{
    return boundsOneOf(
        name, {"table", "caption", "colgroup", "col", "thead", "tbody", "tfoot", "tr", "td", "th"});
}

// Elements an end tag of another name never closes past, as the HTML parser
// reads end tags: table parts look no further than the nearest table; the
// other elements with end-tag rules of their own, and formatting elements, no
// further than a table, cell, caption or embedded object (a list item's no
// further than a list, a paragraph's no further than a button); any other end
// tag no further than the nearest element of the parser's "special" kind.
enum class EndTagReach { Table, Scope, Special };

EndTagReach boundsReachOf(std::string_view name)
{
    if (boundsIsTablePart(name))
        return EndTagReach::Table;
    if (boundsOneOf(name,
            {"address", "article", "aside", "blockquote", "button", "center", "details", "dialog", "dir",
                "div", "dl", "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "listing",
                "main", "menu", "nav", "ol", "pre", "search", "section", "summary", "ul", "form", "p", "li",
                "dd", "dt", "h1", "h2", "h3", "h4", "h5", "h6", "applet", "marquee", "object", "a", "b",
                "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u", "body",
                "html"}))
        return EndTagReach::Scope;
    return EndTagReach::Special;
}

bool boundsIsScopeBoundary(std::string_view name)
{
    return boundsOneOf(name, {"table", "td", "th", "caption", "applet", "marquee", "object", "template"});
}

bool boundsIsSpecial(std::string_view name)
{
    return boundsIsScopeBoundary(name)
        || boundsOneOf(name,
            {"address", "area", "article", "aside", "base", "basefont", "bgsound", "blockquote", "body", "br",
                "button", "center", "col", "colgroup", "dd", "details", "dir", "div", "dl", "dt", "embed",
                "fieldset", "figcaption", "figure", "footer", "form", "frame", "frameset", "h1", "h2", "h3",
                "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "iframe", "img", "input",
                "keygen", "li", "link", "listing", "main", "menu", "meta", "nav", "noembed", "noframes",
                "noscript", "ol", "p", "param", "plaintext", "pre", "script", "search", "section", "select",
                "source", "style", "summary", "tbody", "textarea", "tfoot", "thead", "title", "tr", "track",
                "ul", "wbr", "xmp"});
}

// The open element a new `name` closes first, as the HTML parser does for the
// elements pages leave open (list items, paragraphs, cells, rows, options).
bool boundsCloses(std::string_view name, std::string_view open)
{
    if (name == "li" || name == "p" || name == "option")
        return open == name;
    if (name == "dt" || name == "dd")
        return open == "dt" || open == "dd";
    if (name == "td" || name == "th")
        return open == "td" || open == "th";
    if (name == "tr")
        return open == "td" || open == "th" || open == "tr";
    return false;
}

bool boundsIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string noticeBlock(const std::string& notice)
{
    return "<div style=\"background-color: #fff3cd; color: #664d03; padding: 8px; margin: 0 0 8px 0;"
           " font-size: 14px\">"
        + notice + "</div>";
}

class BoundsScanner {
public:
    explicit BoundsScanner(const std::string& html) : in_(html) { out_.reserve(html.size()); }

    HtmlBounds::Result run()
    {
        while (at_ < in_.size() && !cut_) {
            const size_t open = in_.find('<', at_);
            if (!text(open == std::string::npos ? in_.size() : open))
                break;
            if (open == std::string::npos)
                break;
            markup(open);
        }
        HtmlBounds::Result result;
        result.notice = cut_ ? HtmlBounds::kCutNotice : flattened_ ? HtmlBounds::kFlattenedNotice : "";
        if (!result.notice.empty())
            out_.insert(bodyAt_, noticeBlock(result.notice));
        result.html = std::move(out_);
        return result;
    }

private:
    // Copies text up to `end`, counting its words; false when the page is cut in it.
    bool text(size_t end)
    {
        for (size_t i = at_; i < end; ++i) {
            const bool space = boundsIsSpace(in_[i]);
            if (!space && (i == at_ || boundsIsSpace(in_[i - 1])) && !spend()) {
                out_.append(in_, at_, i - at_);
                at_ = end;
                return false;
            }
        }
        out_.append(in_, at_, end - at_);
        at_ = end;
        return true;
    }

    bool spend()
    {
        if (++items_ <= HtmlBounds::kMaxItems)
            return true;
        cut_ = true;
        return false;
    }

    // The end of a tag starting at `open` (after its '>'), read as the HTML
    // tokenizer reads it: a quote opens a value only after an attribute's '=',
    // anywhere else it is part of a name.
    size_t tagEnd(size_t open) const
    {
        enum class At { Name, BeforeAttribute, Attribute, AfterAttribute, BeforeValue, Unquoted };
        At state = At::Name;
        for (size_t i = open + 1; i < in_.size(); ++i) {
            const char c = in_[i];
            if (c == '>' && state != At::BeforeValue)
                return i + 1;
            const bool space = boundsIsSpace(c);
            switch (state) {
            case At::Name:
                if (space || c == '/')
                    state = At::BeforeAttribute;
                break;
            case At::BeforeAttribute:
                if (!space && c != '/')
                    state = At::Attribute;
                break;
            case At::Attribute:
            case At::AfterAttribute:
                state = space ? At::AfterAttribute : c == '/' ? At::BeforeAttribute
                    : c == '=' ? At::BeforeValue : At::Attribute;
                break;
            case At::BeforeValue:
                if (c == '>')
                    return i + 1;
                if (c == '"' || c == '\'') {
                    const size_t close = in_.find(c, i + 1);
                    if (close == std::string::npos)
                        return in_.size();
                    i = close;
                    state = At::BeforeAttribute;
                } else if (!space) {
                    state = At::Unquoted;
                }
                break;
            case At::Unquoted:
                if (space)
                    state = At::BeforeAttribute;
                break;
            }
        }
        return in_.size();
    }

    // A tag's name as the tokenizer reads it: everything up to a blank, '/' or '>'.
    std::string nameAt(size_t from) const
    {
        std::string name;
        for (size_t i = from; i < in_.size() && !boundsIsSpace(in_[i]) && in_[i] != '/' && in_[i] != '>'; ++i)
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(in_[i])));
        return name;
    }

    // A comment ends at "-->" or "--!>", and "<!-->" and "<!--->" are whole
    // (empty) comments, as the tokenizer reads them.
    size_t commentEnd(size_t open) const
    {
        const size_t body = open + 4;
        for (const char* empty : {">", "->"})
            if (in_.compare(body, std::strlen(empty), empty) == 0)
                return body + std::strlen(empty);
        const size_t close = in_.find("--", body);
        for (size_t dashes = close; dashes != std::string::npos; dashes = in_.find("--", dashes + 1)) {
            if (in_.compare(dashes + 2, 1, ">") == 0)
                return dashes + 3;
            if (in_.compare(dashes + 2, 2, "!>") == 0)
                return dashes + 4;
        }
        return in_.size();
    }

    // Declarations and other bogus comments end at the first '>', quotes or not.
    size_t declarationEnd(size_t open) const
    {
        const size_t close = in_.find('>', open);
        return close == std::string::npos ? in_.size() : close + 1;
    }

    void copyTo(size_t end)
    {
        out_.append(in_, at_, end - at_);
        at_ = end;
    }

    void markup(size_t open)
    {
        at_ = open;
        const std::string_view rest = std::string_view(in_).substr(open);
        if (rest.substr(0, 4) == "<!--") {
            if (!spend())
                return;
            return copyTo(commentEnd(open));
        }
        if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?'))
            return spend() ? copyTo(declarationEnd(open)) : void();
        if (rest.size() > 2 && rest[1] == '/' && std::isalpha(static_cast<unsigned char>(rest[2])))
            return endTag(open, nameAt(open + 2));
        if (rest.size() > 1 && std::isalpha(static_cast<unsigned char>(rest[1])))
            return startTag(open, nameAt(open + 1));
        out_ += '<'; // a "<" that opens no tag is text
        ++at_;
    }

    void endTag(size_t open, const std::string& name)
    {
        const size_t end = tagEnd(open);
        // The parser closes nothing at the end of the body or page: what follows
        // goes on inside the elements still open.
        if (name == "body" || name == "html")
            return copyTo(end);
        // The nearest open element of that name, if no element the tag stops at
        // lies above it (indices kept per name: the work stays linear in the page).
        const auto at = openAt_.find(name);
        std::optional<size_t> found;
        if (at != openAt_.end() && !at->second.empty()) {
            const std::vector<size_t>& stops = boundsReachOf(name) == EndTagReach::Table ? tablesAt_
                : boundsReachOf(name) == EndTagReach::Scope                              ? scopesAt_
                                                                                         : specialsAt_;
            // A list item's end stops at a list too, a paragraph's at a button.
            const std::vector<size_t>* alsoStops = name == "li" ? &listsAt_
                : name == "p"                                   ? &buttonsAt_
                                                                : nullptr;
            const auto reaches = [&](const std::vector<size_t>& at, size_t index) {
                return at.empty() || index >= at.back();
            };
            if (reaches(stops, at->second.back()) && (!alsoStops || reaches(*alsoStops, at->second.back())))
                found = at->second.back();
        }
        if (!found && !spend())
            return; // stray end tags cost as elements do
        bool kept = true;
        if (found) {
            kept = open_[*found].kept;
            while (open_.size() > *found)
                pop();
        }
        if (kept)
            copyTo(end);
        else
            at_ = end;
    }

    void startTag(size_t open, const std::string& name)
    {
        if (!spend())
            return;
        const size_t end = tagEnd(open);
        if (boundsIsVoid(name))
            return copyTo(end);
        while (!open_.empty() && boundsCloses(name, open_.back().name))
            pop(); // a row closes its open cell, then the row before it
        // Tables inside a table left out lose their parts too: rows and cells
        // outside a table are only text to the engine.
        const bool table = name == "table";
        const bool kept = static_cast<int>(open_.size()) < HtmlBounds::kMaxDepth
            && !(table && tables_ >= HtmlBounds::kMaxTableDepth)
            && !(droppedTables_ > 0 && boundsIsTablePart(name));
        const size_t index = open_.size();
        open_.push_back({name, kept});
        openAt_[name].push_back(index);
        if (table)
            tablesAt_.push_back(index);
        if (boundsIsScopeBoundary(name))
            scopesAt_.push_back(index);
        if (boundsIsSpecial(name))
            specialsAt_.push_back(index);
        if (name == "ol" || name == "ul")
            listsAt_.push_back(index);
        if (name == "button")
            buttonsAt_.push_back(index);
        if (table)
            ++(kept ? tables_ : droppedTables_);
        if (kept) {
            copyTo(end);
        } else {
            flattened_ = true;
            at_ = end;
        }
        if (name == "body" && kept)
            bodyAt_ = out_.size();
        if (boundsIsRawText(name))
            rawText(name, kept);
    }

    void pop()
    {
        const size_t index = open_.size() - 1;
        if (open_.back().name == "table")
            --(open_.back().kept ? tables_ : droppedTables_);
        openAt_.find(open_.back().name)->second.pop_back();
        for (auto* stops : {&tablesAt_, &scopesAt_, &specialsAt_, &listsAt_, &buttonsAt_})
            if (!stops->empty() && stops->back() == index)
                stops->pop_back();
        open_.pop_back();
    }

    // The content of a raw-text element goes as it is (or with its left-out
    // element), up to its end tag.
    void rawText(const std::string& name, bool kept)
    {
        size_t end = in_.size();
        for (size_t i = in_.find("</", at_); i != std::string::npos; i = in_.find("</", i + 2)) {
            if (nameAt(i + 2) == name) {
                end = i;
                break;
            }
        }
        if (kept)
            copyTo(end);
        else
            at_ = end;
    }

    struct OpenElement {
        std::string name;
        bool kept;
    };

    const std::string& in_;
    std::string out_;
    size_t at_ = 0;
    size_t bodyAt_ = 0;
    long items_ = 0;
    bool cut_ = false;
    bool flattened_ = false;
    std::vector<OpenElement> open_;
    std::map<std::string, std::vector<size_t>, std::less<>> openAt_; // open elements by name
    std::vector<size_t> tablesAt_; // open tables
    std::vector<size_t> scopesAt_; // open tables, cells, captions and objects
    std::vector<size_t> specialsAt_; // open elements of the parser's special kind
    std::vector<size_t> listsAt_; // open lists (ol, ul)
    std::vector<size_t> buttonsAt_; // open buttons
    int tables_ = 0; // open tables kept
    int droppedTables_ = 0; // open tables left out
};

} // namespace

HtmlBounds::Result HtmlBounds::apply(const std::string& html)
{
    return BoundsScanner(html).run();
}

HtmlBounds::Result HtmlBounds::plainPage(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '&':
            escaped += "&amp;";
            break;
        default:
            escaped += c;
        }
    }
    Result result;
    result.notice = kFlattenedNotice;
    result.html = "<html><body>" + noticeBlock(result.notice) + "<p>" + escaped + "</p></body></html>";
    return result;
}

} // namespace platform
