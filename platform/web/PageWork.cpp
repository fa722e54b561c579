#include "platform/web/PageWork.h"
#include "platform/foundation/ThreadTime.h"

#include <litehtml/el_anchor.h>
#include <litehtml/el_base.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_link.h>
#include <litehtml/el_para.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>

#include <algorithm>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kSlowdown = 10; // instrumented, the engine is that much slower
#else
constexpr double kSlowdown = 1;
#endif

// An element of litehtml's kind `Base` whose work is counted. Once the step is
// over its bounds, selectors match nothing and nothing more is laid out or
// drawn, so the step ends soon; its result is thrown away.
template<class Base>
class Metered : public Base {
public:
    Metered(const std::shared_ptr<litehtml::document>& document, PageWork& work) : Base(document), work_(work)
    {
    }

    int select(const litehtml::css_selector& selector, bool applyPseudo) override
    {
        return work_.spend(1) ? Base::select(selector, applyPseudo) : litehtml::select_no_match;
    }
    // A matched rule's declarations are read again for every element it
    // matches: one unit for each (90,000 declarations over 1,000 paragraphs
    // were seconds at one unit a rule).
    void add_style(const litehtml::tstring& style, const litehtml::tstring& baseurl) override
    {
        const long declarations = 1 + long(std::count(style.begin(), style.end(), ';'));
        if (work_.spend(declarations))
            Base::add_style(style, baseurl);
    }
    int render(int x, int y, int maxWidth, bool secondPass) override
    {
        return work_.spend(1 + floats()) ? Base::render(x, y, maxWidth, secondPass) : 0;
    }
    int render_inline(const litehtml::element::ptr& container, int maxWidth) override
    {
        return work_.spend(1) ? Base::render_inline(container, maxWidth) : 0;
    }
    int place_element(const litehtml::element::ptr& element, int maxWidth) override
    {
        return work_.spend(1 + floats()) ? Base::place_element(element, maxWidth) : 0;
    }
    // The float queries walk the holder's floats each time they are asked.
    int get_line_left(int y) override
    {
        work_.spend(1 + floats());
        return Base::get_line_left(y);
    }
    int get_line_right(int y, int defRight) override
    {
        work_.spend(1 + floats());
        return Base::get_line_right(y, defRight);
    }
    void get_line_left_right(int y, int defRight, int& left, int& right) override
    {
        work_.spend(1 + floats());
        Base::get_line_left_right(y, defRight, left, right);
    }
    int find_next_line_top(int top, int width, int defRight) override
    {
        work_.spend(1 + floats());
        return Base::find_next_line_top(top, width, defRight);
    }
    int get_floats_height(litehtml::element_float side) const override
    {
        work_.spend(1 + floats());
        return Base::get_floats_height(side);
    }
    int get_left_floats_height() const override
    {
        work_.spend(1 + floats());
        return Base::get_left_floats_height();
    }
    int get_right_floats_height() const override
    {
        work_.spend(1 + floats());
        return Base::get_right_floats_height();
    }
    void add_float(const litehtml::element::ptr& element, int x, int y) override
    {
        work_.spend(1 + floats());
        Base::add_float(element, x, y);
    }
    void update_floats(int dy, const litehtml::element::ptr& parent) override
    {
        work_.spend(1 + floats());
        Base::update_floats(dy, parent);
    }
    // An inherited style is looked up the ancestors, one call a level: an
    // element's thirty-odd properties at the depth of a deep page.
    const litehtml::tchar_t* get_style_property(
        const litehtml::tchar_t* name, bool inherited, const litehtml::tchar_t* def) const override
    {
        return work_.spend(1) ? Base::get_style_property(name, inherited, def) : def;
    }
    // :nth-child and its kin count the element's siblings each time.
    bool is_nth_child(const litehtml::element::ptr& el, int num, int off, bool ofType) const override
    {
        return work_.spend(1 + children()) && Base::is_nth_child(el, num, off, ofType);
    }
    bool is_nth_last_child(const litehtml::element::ptr& el, int num, int off, bool ofType) const override
    {
        return work_.spend(1 + children()) && Base::is_nth_last_child(el, num, off, ofType);
    }
    bool is_only_child(const litehtml::element::ptr& el, bool ofType) const override
    {
        return work_.spend(1 + children()) && Base::is_only_child(el, ofType);
    }
    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override
    {
        if (work_.spend(1))
            Base::draw(hdc, x, y, clip);
    }
    void draw_stacking_context(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
        bool withPositioned) override
    {
        if (work_.spend(1 + children()))
            Base::draw_stacking_context(hdc, x, y, clip, withPositioned);
    }
    void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
        litehtml::draw_flag flag, int zindex) override
    {
        if (work_.spend(1 + children()))
            Base::draw_children(hdc, x, y, clip, flag, zindex);
    }

private:
    long floats() const { return long(this->m_floats_left.size() + this->m_floats_right.size()); }
    long children() const { return long(this->m_children.size()); }

    PageWork& work_;
};

// Where the last break was found among its parent's children: the engine
// styles them in order, so each is looked for from there on.
struct FoundBreak {
    const litehtml::element* parent = nullptr;
    int at = -1;
};
thread_local FoundBreak found;

// A <br> is a block (the engine's own style sheet), which the engine gives no
// height when it is empty: one that follows another, with nothing but blanks
// between, ends a line of its own, a line high, as browsers show it.
class Break final : public Metered<litehtml::el_break> {
public:
    using Metered::Metered;

    void parse_styles(bool reparse) override
    {
        Metered::parse_styles(reparse);
        if (afterBreak())
            m_css_height.set_value(float(m_line_height), litehtml::css_units_px);
    }

private:
    bool afterBreak() const
    {
        const auto parent = this->parent();
        if (!parent)
            return false;
        const int count = int(parent->get_children_count());
        const int from = found.parent == parent.get() ? found.at + 1 : 0;
        int at = -1;
        for (int i = from; i < count && at < 0; ++i)
            if (parent->get_child(i).get() == this)
                at = i;
        for (int i = 0; i < std::min(from, count) && at < 0; ++i)
            if (parent->get_child(i).get() == this)
                at = i;
        if (at < 0)
            return false;
        found = {parent.get(), at};
        for (int i = at - 1; i >= 0; --i) {
            const auto before = parent->get_child(i);
            if (before->is_white_space())
                continue;
            const char* tag = before->get_tagName();
            return tag && std::strcmp(tag, "br") == 0;
        }
        return false;
    }
};

template<class Base>
litehtml::element::ptr metered(const std::shared_ptr<litehtml::document>& document, PageWork& work)
{
    return std::make_shared<Metered<Base>>(document, work);
}

} // namespace

void PageWork::start(Step step)
{
    step_ = step;
    spent_ = 0;
    over_ = false;
    why_ = Over::No;
    nextClockCheck_ = 0;
    end_ = threadProcessorSeconds() + kMaxSeconds * kSlowdown;
}

bool PageWork::spend(long units)
{
    if (over_)
        return false;
    spent_ += units;
    long& most = most_[int(step_)];
    most = std::max(most, spent_);
    if (spent_ > maxUnits(step_)) {
        over_ = true;
        why_ = Over::Units;
    } else if (spent_ >= nextClockCheck_) {
        // Reading the clock costs about what a unit does: once every thousand.
        nextClockCheck_ = spent_ + 1000;
        if (abandoned_ && abandoned_()) {
            over_ = true;
            why_ = Over::Abandoned;
        } else {
            over_ = threadProcessorSeconds() > end_;
            why_ = over_ ? Over::Time : Over::No;
        }
    }
    return !over_;
}

litehtml::element::ptr PageWork::createElement(const char* tag, const std::shared_ptr<litehtml::document>& document)
{
    // The kinds litehtml itself makes for these tags; scripts and styles hold
    // no content it lays out (it makes those itself when this gives nothing).
    const auto is = [tag](const char* name) { return std::strcmp(tag, name) == 0; };
    if (is("script") || is("style"))
        return nullptr;
    if (is("br"))
        return std::make_shared<Break>(document, *this);
    if (is("p"))
        return metered<litehtml::el_para>(document, *this);
    if (is("img"))
        return metered<litehtml::el_image>(document, *this);
    if (is("table"))
        return metered<litehtml::el_table>(document, *this);
    if (is("td") || is("th"))
        return metered<litehtml::el_td>(document, *this);
    if (is("link"))
        return metered<litehtml::el_link>(document, *this);
    if (is("title"))
        return metered<litehtml::el_title>(document, *this);
    if (is("a"))
        return metered<litehtml::el_anchor>(document, *this);
    if (is("tr"))
        return metered<litehtml::el_tr>(document, *this);
    if (is("base"))
        return metered<litehtml::el_base>(document, *this);
    if (is("body"))
        return metered<litehtml::el_body>(document, *this);
    if (is("div"))
        return metered<litehtml::el_div>(document, *this);
    if (is("font"))
        return metered<litehtml::el_font>(document, *this);
    return metered<litehtml::html_tag>(document, *this);
}

} // namespace platform
