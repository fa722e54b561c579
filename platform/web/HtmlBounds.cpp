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

// Formatting elements: the parser keeps a list of those open, and reopens each
// one an end tag of another element closed ("<b><div>x</div>" closes nothing,
// "<div><b>x</div>y" reopens the b for y), before text and most start tags.
bool boundsIsFormatting(std::string_view name)
{
    return boundsOneOf(name,
        {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"});
}

// Elements that close the parser's list of formatting elements to them: those
// opened inside one are not reopened past its end.
bool boundsIsFormattingMarker(std::string_view name)
{
    return boundsOneOf(name, {"td", "th", "caption", "applet", "marquee", "object", "template"});
}

// Start tags before which the parser does not reopen formatting elements.
bool boundsReopensNothing(std::string_view name)
{
    return boundsOneOf(name,
        {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
            "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "main", "menu", "nav", "ol", "p",
            "search", "section", "summary", "ul", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "listing", "form",
            "li", "dd", "dt", "plaintext", "table", "hr", "textarea", "iframe", "noembed", "noscript", "param",
            "source", "track", "html", "body", "head", "base", "basefont", "bgsound", "link", "meta", "noframes",
            "script", "style", "template", "title", "frameset", "frame", "caption", "col", "colgroup", "tbody",
            "td", "tfoot", "th", "thead", "tr", "rb", "rp", "rt", "rtc"});
}

bool boundsIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The work of reading a style sheet's selectors as the page engine reads them:
// a rule's selectors are the text from where the last rule ended to the next
// '{', and the next rule begins after the next '}', which may come before that
// '{' ("a } b } c {"), so the same text is read as selectors again and again;
// each reading costs about its length squared (a selector is taken apart one
// part at a time, each time copying what is left).
double selectorWork(std::string_view css)
{
    std::vector<size_t> nextOpen(css.size() + 1, std::string_view::npos);
    std::vector<size_t> nextClose(css.size() + 1, std::string_view::npos);
    for (size_t i = css.size(); i > 0; --i) {
        nextOpen[i - 1] = css[i - 1] == '{' ? i - 1 : nextOpen[i];
        nextClose[i - 1] = css[i - 1] == '}' ? i - 1 : nextClose[i];
    }
    double work = 0;
    size_t at = 0;
    while (at < css.size()) {
        while (at < css.size() && boundsIsSpace(css[at]))
            ++at;
        if (at >= css.size() || nextOpen[at] == std::string_view::npos || nextClose[at] == std::string_view::npos)
            break;
        const double length = double(nextOpen[at] - at);
        work += length * length;
        at = nextClose[at] + 1;
    }
    return work;
}

// Whether `text` holds `word`, in any case.
bool boundsMentions(std::string_view text, std::string_view word)
{
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    }) != text.end();
}

// Text as the engine splits it into elements: one for every blank, every CJK
// ideograph (U+4E00 to U+9FCC) and every run of other characters between them
// (a zero-width space ends a run, and is none); a character reference may
// become any of these, so each counts as one.
class TextElements {
public:
    struct Step {
        size_t length = 1; // of the character at the place asked
        bool starts = false; // an element starts there
        bool blank = false;
    };

    Step at(std::string_view text, size_t i)
    {
        const char c = text[i];
        Step step;
        if (boundsIsSpace(c)) {
            step.blank = true;
            step.starts = true;
            inWord_ = false;
        } else if (c == '&' && i + 1 < text.size()
            && (text[i + 1] == '#' || std::isalnum(static_cast<unsigned char>(text[i + 1])))) {
            step.starts = true;
            inWord_ = false;
        } else if (isCjkIdeograph(text.substr(i))) {
            step.length = 3;
            step.starts = true;
            inWord_ = false;
        } else if (text.substr(i, 3) == "\xE2\x80\x8B") {
            step.length = 3;
            inWord_ = false;
        } else if (!inWord_) {
            step.starts = true;
            inWord_ = true;
        }
        return step;
    }

private:
    static bool isCjkIdeograph(std::string_view text)
    {
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        if (text.size() < 3 || byte(0) < 0xE4 || byte(0) > 0xE9 || (byte(1) & 0xC0) != 0x80
            || (byte(2) & 0xC0) != 0x80)
            return false;
        const char32_t code
            = (char32_t(byte(0) & 0x0F) << 12) | (char32_t(byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
        return code >= 0x4E00 && code <= 0x9FCC;
    }

    bool inWord_ = false;
};

std::string noticeBlock(const std::string& notice)
{
    return "<div style=\"background-color: #fff3cd; color: #664d03; padding: 8px; margin: 0 0 8px 0;"
           " font-size: 14px\">"
        + notice + "</div>";
}

class BoundsScanner {
public:
    // `cutBefore`: the page was cut where it entered.
    explicit BoundsScanner(const std::string& html, bool cutBefore = false)
        : in_(html), collapse_(!boundsMentions(html, "white-space")), cutBefore_(cutBefore)
    {
        out_.reserve(html.size());
    }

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
        result.notice = cut_ || cutBefore_ ? HtmlBounds::kCutNotice
            : flattened_                   ? HtmlBounds::kFlattenedNotice
                                           : "";
        if (!result.notice.empty())
            out_.insert(bodyAt_, noticeBlock(result.notice));
        result.html = std::move(out_);
        return result;
    }

private:
    // Copies text up to `end`, counting what the engine makes of it; false when
    // the page is cut in it.
    bool text(size_t end)
    {
        if (end > at_ && reopensForText(end) && !reopenFormatting())
            return false;
        return copyText(end, collapse_ && !keepsBlanks());
    }

    // Whether blanks show as they are written: inside pre, listing or plaintext
    // (textarea's text is raw and copied as it is).
    bool keepsBlanks() const
    {
        for (const char* name : {"pre", "listing", "plaintext"})
            if (const auto at = openAt_.find(std::string_view(name));
                at != openAt_.end() && !at->second.empty())
                return true;
        return false;
    }

    // Copies text up to `end`, counting each element the engine makes of it
    // (TextElements). With `collapse`, a run of blanks is kept as its first, as
    // white-space collapsing shows it anyway (900,000 blanks were as many
    // elements, each measured). False when the page is cut in it.
    bool copyText(size_t end, bool collapse)
    {
        TextElements elements;
        const std::string_view text = std::string_view(in_).substr(0, end);
        size_t from = at_; // the part not copied yet
        for (size_t i = at_; i < end;) {
            const TextElements::Step step = elements.at(text, i);
            if (step.blank && collapse && i > at_ && boundsIsSpace(in_[i - 1])) {
                out_.append(in_, from, i - from);
                from = i + 1;
            } else if (step.starts && !spend()) {
                out_.append(in_, from, i - from);
                at_ = end;
                return false;
            }
            i += step.length;
        }
        out_.append(in_, from, end - from);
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

    // An attribute of a tag as the tokenizer reads it: where its name and its
    // value (without quotes; empty when it has none) lie.
    struct Attribute {
        size_t nameFrom = 0, nameTo = 0;
        size_t valueFrom = 0, valueTo = 0;
        size_t textTo = 0; // after its value's closing quote
    };

    // The end of a tag starting at `open` (after its '>'), read as the HTML
    // tokenizer reads it: a quote opens a value only after an attribute's '=',
    // anywhere else it is part of a name. Its attributes go to `attributes`.
    size_t tagEnd(size_t open, std::vector<Attribute>* attributes = nullptr) const
    {
        enum class At { Name, BeforeAttribute, Attribute, AfterAttribute, BeforeValue, Unquoted };
        At state = At::Name;
        Attribute attribute;
        const auto begin = [&](size_t i) {
            attribute = {i, i, i, i};
            state = At::Attribute;
        };
        const auto end = [&](size_t nameTo, size_t valueFrom, size_t valueTo, bool quoted = false) {
            if (!attributes)
                return;
            if (nameTo != std::string::npos)
                attribute.nameTo = nameTo;
            attribute.valueFrom = valueFrom;
            attribute.valueTo = valueTo;
            attribute.textTo = quoted ? valueTo + 1 : std::max(attribute.nameTo, valueTo);
            attributes->push_back(attribute);
        };
        for (size_t i = open + 1; i < in_.size(); ++i) {
            const char c = in_[i];
            if (c == '>' && state != At::BeforeValue) {
                if (state == At::Attribute)
                    end(i, i, i);
                else if (state == At::AfterAttribute)
                    end(std::string::npos, i, i);
                else if (state == At::Unquoted)
                    end(std::string::npos, attribute.valueFrom, i);
                return i + 1;
            }
            const bool space = boundsIsSpace(c);
            switch (state) {
            case At::Name:
                if (space || c == '/')
                    state = At::BeforeAttribute;
                break;
            case At::BeforeAttribute:
                if (!space && c != '/')
                    begin(i);
                break;
            case At::Attribute:
                if (space || c == '/' || c == '=')
                    attribute.nameTo = i;
                if (space)
                    state = At::AfterAttribute;
                else if (c == '/') {
                    end(i, i, i);
                    state = At::BeforeAttribute;
                } else if (c == '=')
                    state = At::BeforeValue;
                break;
            case At::AfterAttribute:
                if (c == '=') {
                    state = At::BeforeValue;
                } else if (!space) {
                    end(std::string::npos, i, i);
                    if (c == '/')
                        state = At::BeforeAttribute;
                    else
                        begin(i);
                }
                break;
            case At::BeforeValue:
                if (c == '>') {
                    end(std::string::npos, i, i);
                    return i + 1;
                }
                if (c == '"' || c == '\'') {
                    const size_t close = in_.find(c, i + 1);
                    if (close == std::string::npos)
                        return in_.size();
                    end(std::string::npos, i + 1, close, true);
                    i = close;
                    state = At::BeforeAttribute;
                } else if (!space) {
                    attribute.valueFrom = i;
                    state = At::Unquoted;
                }
                break;
            case At::Unquoted:
                if (space) {
                    end(std::string::npos, attribute.valueFrom, i);
                    state = At::BeforeAttribute;
                }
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
        if (boundsIsFormatting(name))
            unlistFormatting(name);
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
        if (!boundsReopensNothing(name) && !reopenFormatting())
            return;
        if (!spend())
            return;
        std::vector<Attribute> attributes;
        const size_t end = tagEnd(open, &attributes);
        if (boundsIsVoid(name)) {
            out_ += boundedTag(open, end, attributes, {});
            at_ = end;
            return;
        }
        while (!open_.empty() && boundsCloses(name, open_.back().name))
            pop(); // a row closes its open cell, then the row before it
        // Tables inside a table left out lose their parts too: rows and cells
        // outside a table are only text to the engine.
        const bool table = name == "table";
        const bool kept = static_cast<int>(open_.size()) < HtmlBounds::kMaxDepth
            && !(table && tables_ >= HtmlBounds::kMaxTableDepth)
            && !(droppedTables_ > 0 && boundsIsTablePart(name));
        std::vector<std::pair<const Attribute*, long>> spans; // cell spans clamped
        if (kept && !openImpliedTableParts(name))
            return;
        if (kept && name == "tr" && !startRow())
            return;
        if (kept && (name == "td" || name == "th") && !placeCell(attributes, spans))
            return;
        pushOpen(name, kept);
        if (kept && table)
            grids_.push_back({});
        if (kept && boundsIsFormattingMarker(name))
            formatting_.push_back({{}, {}, true, std::nullopt});
        if (kept && boundsIsFormatting(name))
            listFormatting(name, std::string_view(in_).substr(open, end - open));
        if (table)
            ++(kept ? tables_ : droppedTables_);
        if (kept) {
            out_ += boundedTag(open, end, attributes, spans);
        } else {
            flattened_ = true;
        }
        at_ = end;
        if (name == "body" && kept)
            bodyAt_ = out_.size();
        if (boundsIsRawText(name))
            rawText(name, kept);
    }

    void pushOpen(const std::string& name, bool kept)
    {
        const size_t index = open_.size();
        open_.push_back({name, kept});
        openAt_[name].push_back(index);
        if (name == "table")
            tablesAt_.push_back(index);
        if (boundsIsScopeBoundary(name))
            scopesAt_.push_back(index);
        if (boundsIsSpecial(name))
            specialsAt_.push_back(index);
        if (name == "ol" || name == "ul")
            listsAt_.push_back(index);
        if (name == "button")
            buttonsAt_.push_back(index);
    }

    // The row group and row the parser adds to a table for a row or cell
    // written straight into it: elements it builds, and a row of the grid.
    // False when the page is cut there.
    bool openImpliedTableParts(const std::string& name)
    {
        const bool cell = name == "td" || name == "th";
        if (!cell && name != "tr")
            return true;
        if (!open_.empty() && open_.back().kept && open_.back().name == "table") {
            if (!spend())
                return false;
            pushOpen("tbody", true);
        }
        if (cell && !open_.empty() && open_.back().kept
            && boundsOneOf(open_.back().name, {"tbody", "thead", "tfoot"})) {
            if (!spend() || !startRow())
                return false;
            pushOpen("tr", true);
        }
        return true;
    }

    // The grid cells of the page's tables: each table's rows times its widest
    // row (the engine fills every row up to the widest).
    long long gridCells() const
    {
        long long cells = gridCellsClosed_;
        for (const TableGrid& grid : grids_)
            cells += grid.rows * grid.widest;
        return cells;
    }

    // A new row of the innermost table, as wide as the cells that span down
    // into it; false (the page cut) when the grid would pass its bound.
    bool startRow()
    {
        if (grids_.empty())
            return true;
        TableGrid& grid = grids_.back();
        ++grid.rows;
        while (!grid.spansEndAt.empty() && grid.spansEndAt.begin()->first < grid.rows - 1) {
            grid.spanning -= grid.spansEndAt.begin()->second;
            grid.spansEndAt.erase(grid.spansEndAt.begin());
        }
        grid.width = grid.spanning;
        grid.widest = std::max(grid.widest, grid.width);
        if (gridCells() <= HtmlBounds::kMaxTableCells)
            return true;
        cut_ = true;
        return false;
    }

    // A cell of the innermost table's row: its spans are clamped as browsers
    // clamp them, and the columns it spans to what the grid has room for
    // (`spans` gets what must be written in their place). False (the page
    // cut) when not one column is left.
    bool placeCell(
        const std::vector<Attribute>& attributes, std::vector<std::pair<const Attribute*, long>>& spans)
    {
        const Attribute* colspan = firstAttribute(attributes, "colspan");
        const Attribute* rowspan = firstAttribute(attributes, "rowspan");
        long columns = std::clamp(spanValue(colspan), 1L, HtmlBounds::kMaxColspan);
        const long rows = std::clamp(spanValue(rowspan), 1L, HtmlBounds::kMaxRowspan);
        if (!grids_.empty()) {
            if (grids_.back().rows == 0 && !startRow())
                return false;
            TableGrid& grid = grids_.back();
            const long long room = HtmlBounds::kMaxTableCells - (gridCells() - grid.rows * grid.widest);
            const long long widthAllowed = room / grid.rows;
            if (grid.width + 1 > widthAllowed) {
                cut_ = true;
                return false;
            }
            columns = long(std::min<long long>(columns, widthAllowed - grid.width));
            grid.width += columns;
            grid.widest = std::max(grid.widest, grid.width);
            if (rows > 1) {
                grid.spansEndAt[grid.rows - 1 + rows - 1] += columns;
                grid.spanning += columns;
            }
        }
        if (colspan && spanValue(colspan) > columns)
            spans.emplace_back(colspan, columns);
        if (rowspan && spanValue(rowspan) > rows)
            spans.emplace_back(rowspan, rows);
        return true;
    }

    const Attribute* firstAttribute(const std::vector<Attribute>& attributes, std::string_view name) const
    {
        for (const Attribute& attribute : attributes) {
            const std::string_view written
                = std::string_view(in_).substr(attribute.nameFrom, attribute.nameTo - attribute.nameFrom);
            if (written.size() == name.size()
                && std::equal(written.begin(), written.end(), name.begin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
                return &attribute;
        }
        return nullptr;
    }

    // A span's number as the engine reads it (leading blanks, a sign, digits;
    // 1 when absent), held below two billion.
    long spanValue(const Attribute* attribute) const
    {
        if (!attribute)
            return 1;
        size_t i = attribute->valueFrom;
        while (i < attribute->valueTo && boundsIsSpace(in_[i]))
            ++i;
        bool negative = false;
        if (i < attribute->valueTo && (in_[i] == '-' || in_[i] == '+'))
            negative = in_[i++] == '-';
        long value = 0;
        for (; i < attribute->valueTo && std::isdigit(static_cast<unsigned char>(in_[i])); ++i)
            value = std::min(value * 10 + (in_[i] - '0'), 2000000000L);
        return negative ? -value : value;
    }

    // The start tag as the engine will get it: its spans as placed, and no more
    // than kMaxAttributes attributes (the parser compares each attribute's name
    // with all before it: 100,000 took 22 s).
    std::string boundedTag(size_t open, size_t end, const std::vector<Attribute>& attributes,
        const std::vector<std::pair<const Attribute*, long>>& spans) const
    {
        const bool over = attributes.size() > HtmlBounds::kMaxAttributes;
        if (!over && spans.empty())
            return in_.substr(open, end - open);
        const size_t keptTo = over ? attributes[HtmlBounds::kMaxAttributes - 1].textTo : end;
        std::string tag;
        size_t from = open;
        for (const Attribute& attribute : attributes) {
            if (attribute.textTo > keptTo)
                break;
            for (const auto& [spanned, value] : spans)
                if (spanned == &attribute) {
                    tag.append(in_, from, attribute.valueFrom - from);
                    tag += std::to_string(value);
                    from = attribute.valueTo;
                }
        }
        tag.append(in_, from, keptTo - from);
        if (over)
            tag += '>';
        return tag;
    }

    void pop()
    {
        const size_t index = open_.size() - 1;
        if (open_.back().kept && boundsIsFormatting(open_.back().name)) {
            // Closed by another's end tag, it stays listed, to be reopened.
            for (size_t i = formatting_.size(); i > 0 && !formatting_[i - 1].marker; --i)
                if (formatting_[i - 1].openAt == std::optional<size_t>(index)) {
                    formatting_[i - 1].openAt.reset();
                    break;
                }
        }
        if (open_.back().kept && boundsIsFormattingMarker(open_.back().name)) {
            while (!formatting_.empty() && !formatting_.back().marker)
                formatting_.pop_back();
            if (!formatting_.empty())
                formatting_.pop_back();
        }
        if (open_.back().name == "table") {
            --(open_.back().kept ? tables_ : droppedTables_);
            if (open_.back().kept && !grids_.empty()) {
                gridCellsClosed_ += grids_.back().rows * grids_.back().widest;
                grids_.pop_back();
            }
        }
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
        // A style sheet whose selectors would take the page's sheets together
        // past what reading them may take is left out.
        if (kept && name == "style") {
            const double work = selectorWork(std::string_view(in_).substr(at_, end - at_));
            if (work > HtmlBounds::kMaxSelectorWork - selectorWork_) {
                flattened_ = true;
                kept = false;
            } else {
                selectorWork_ += work;
            }
        }
        if (!kept)
            at_ = end;
        else if (name == "script" || name == "style")
            copyTo(end);
        else
            copyText(end, false); // text the engine builds as it builds any text
    }

    // Whether text reopens formatting elements: all text does, but blanks
    // inside a table, row or row group (the parser keeps them there as they are).
    bool reopensForText(size_t end) const
    {
        const bool blank = std::all_of(in_.begin() + long(at_), in_.begin() + long(end), boundsIsSpace);
        return !blank
            || open_.empty()
            || !boundsOneOf(open_.back().name, {"table", "tbody", "thead", "tfoot", "tr"});
    }

    // A formatting element is listed as the parser lists it: at most three alike
    // (same tag and attributes) since the last marker, the earliest going.
    void listFormatting(const std::string& name, std::string_view tag)
    {
        std::string key(tag.substr(0, tag.size() - (tag.ends_with('>') ? 1 : 0)));
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        int alike = 0;
        size_t earliest = formatting_.size();
        for (size_t i = formatting_.size(); i > 0 && !formatting_[i - 1].marker; --i)
            if (formatting_[i - 1].key == key) {
                ++alike;
                earliest = i - 1;
            }
        if (alike >= 3)
            formatting_.erase(formatting_.begin() + long(earliest));
        formatting_.push_back({name, std::move(key), false, open_.size() - 1});
    }

    // An end tag of a formatting element takes the latest of that name off the list.
    void unlistFormatting(const std::string& name)
    {
        for (size_t i = formatting_.size(); i > 0 && !formatting_[i - 1].marker; --i)
            if (formatting_[i - 1].name == name) {
                formatting_.erase(formatting_.begin() + long(i - 1));
                return;
            }
    }

    // Reopens the listed formatting elements that are closed (since the last
    // marker), as the parser will, each an element it builds: counted and nested
    // before the parser sees what makes it build them. False when the page is cut
    // here (over kMaxItems, or reopened deeper than kMaxDepth: such elements are
    // in no tag that could be left out).
    bool reopenFormatting()
    {
        size_t from = formatting_.size();
        while (from > 0 && !formatting_[from - 1].marker && !formatting_[from - 1].openAt)
            --from;
        for (size_t i = from; i < formatting_.size(); ++i) {
            if (static_cast<int>(open_.size()) >= HtmlBounds::kMaxDepth) {
                cut_ = true;
                return false;
            }
            if (!spend())
                return false;
            const size_t index = open_.size();
            open_.push_back({formatting_[i].name, true});
            openAt_[formatting_[i].name].push_back(index);
            formatting_[i].openAt = index;
        }
        return true;
    }

    struct OpenElement {
        std::string name;
        bool kept;
    };

    // An entry of the list of formatting elements: an element (open, or closed
    // to be reopened) or a marker (a cell, caption or object began).
    struct Formatting {
        std::string name;
        std::string key; // the start tag as written: elements alike have the same
        bool marker = false;
        std::optional<size_t> openAt; // its place among the open elements, while open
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
    std::vector<Formatting> formatting_; // the parser's list of formatting elements
    int tables_ = 0; // open tables kept
    double selectorWork_ = 0; // what reading the selectors of the sheets kept takes
    int droppedTables_ = 0; // open tables left out
    // Blanks are collapsed unless a style may keep them ("white-space").
    bool collapse_ = true;
    bool cutBefore_ = false; // the page was cut where it entered

    // The grid of an open table as the engine will lay it out.
    struct TableGrid {
        long long rows = 0;
        long long width = 0; // of the current row
        long long widest = 0;
        long long spanning = 0; // columns of cells above that span into this row
        std::map<long long, long long> spansEndAt; // columns spanned down, by the last row they reach
    };
    std::vector<TableGrid> grids_; // the open tables kept, innermost last
    long long gridCellsClosed_ = 0; // the grid cells of the tables closed
};

} // namespace

std::size_t HtmlBounds::enteringBytes(std::string_view html)
{
    if (html.size() <= kMaxPageBytes)
        return html.size();
    std::size_t kept = kMaxPageBytes;
    while (kept > 0 && (static_cast<unsigned char>(html[kept]) & 0xC0) == 0x80)
        --kept;
    return kept;
}

HtmlBounds::Result HtmlBounds::apply(const std::string& html)
{
    // A page cut where it entered is within a character of the bound; a longer
    // one (a caller past the web view) is cut here.
    if (html.size() + 4 > kMaxPageBytes)
        return BoundsScanner(html.substr(0, enteringBytes(html)), true).run();
    return BoundsScanner(html).run();
}

std::string HtmlBounds::words(const std::string& html)
{
    std::string out;
    size_t at = 0;
    while (at < html.size()) {
        const size_t open = html.find('<', at);
        out.append(html, at, (open == std::string::npos ? html.size() : open) - at);
        if (open == std::string::npos)
            break;
        size_t close = html.find('>', open);
        if (close == std::string::npos)
            break;
        std::string name;
        for (size_t i = open + 1; i < close && std::isalpha(static_cast<unsigned char>(html[i])); ++i)
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[i])));
        if (name == "script" || name == "style") {
            // Up to the element's end tag, whatever case it is written in.
            size_t end = close;
            for (end = html.find("</", close); end != std::string::npos; end = html.find("</", end + 2)) {
                std::string endName;
                for (size_t i = end + 2; i < html.size() && std::isalpha(static_cast<unsigned char>(html[i])); ++i)
                    endName += static_cast<char>(std::tolower(static_cast<unsigned char>(html[i])));
                if (endName == name)
                    break;
            }
            close = end == std::string::npos ? html.size() : html.find('>', end);
            if (close == std::string::npos)
                break;
        }
        out += ' ';
        at = close + 1;
    }
    return out;
}

const char* HtmlBounds::noticeFor(Fallback why)
{
    switch (why) {
    case Fallback::TooMuch:
        return kTooMuchNotice;
    case Fallback::TooSlow:
        return kTooSlowNotice;
    case Fallback::Unreadable:
        return kUnreadableNotice;
    case Fallback::Resting:
        return kRestingNotice;
    case Fallback::TooDeep:
        break;
    }
    return kFlattenedNotice;
}

HtmlBounds::Result HtmlBounds::plainPage(const std::string& text, Fallback why)
{
    std::string escaped;
    escaped.reserve(text.size());
    // The words alone are bounded as a page is: cut after kMaxItems of what the
    // engine makes of them, runs of blanks kept as one as they show.
    TextElements elements;
    long items = 0;
    for (size_t i = 0; i < text.size();) {
        const TextElements::Step step = elements.at(text, i);
        if (step.blank && i > 0 && boundsIsSpace(text[i - 1])) {
            ++i;
            continue;
        }
        if (step.starts && ++items > kMaxItems)
            break;
        for (size_t k = i; k < i + step.length && k < text.size(); ++k) {
            switch (text[k]) {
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
                escaped += text[k];
            }
        }
        i += step.length;
    }
    Result result;
    result.notice = noticeFor(why);
    result.html = "<html><body>" + noticeBlock(result.notice) + "<p>" + escaped + "</p></body></html>";
    return result;
}

} // namespace platform
