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
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kSlowdown = 10; // instrumented, the engine is that much slower
#else
constexpr double kSlowdown = 1;
#endif

// Where each child of an element stands among those the engine counts for
// :nth-child, its kin and the sibling selectors (every child but text), and
// among those of its own tag. The engine finds that by walking the siblings
// at every question, so the rows of a striped table cost the square of their
// number to style, and again at every tap; built once for the children as
// they are, the places answer each question in a look-up.
class ChildPlaces {
public:
    struct Place {
        const litehtml::element* element = nullptr;
        int child = 0; // among all the children
        int at = 0; // among the counted, from 1
        int atOfTag = 0; // among the counted of its tag, from 1
        int tag = 0;
    };

    // Built for `children` as they are (as far as their number and ends
    // tell: a child that is not where its place says is found again).
    bool fits(const litehtml::elements_vector& children) const
    {
        return built_ && children.size() == size_ && (children.empty() || (children.front().get() == first_
                                                          && children.back().get() == last_));
    }

    void build(const litehtml::elements_vector& children)
    {
        places_.clear();
        order_.clear();
        ofTag_.clear();
        firstMatches_.clear();
        std::unordered_map<std::string_view, int> tags;
        for (int i = 0; i < int(children.size()); ++i) {
            const litehtml::element& child = *children[std::size_t(i)];
            if (child.get_display() == litehtml::display_inline_text)
                continue;
            const char* name = child.get_tagName();
            const auto [tag, added] = tags.try_emplace(name ? name : "", int(ofTag_.size()));
            if (added)
                ofTag_.push_back(0);
            order_.push_back(i);
            places_.push_back({&child, i, int(order_.size()), ++ofTag_[std::size_t(tag->second)], tag->second});
        }
        std::sort(places_.begin(), places_.end(), [](const Place& a, const Place& b) {
            return std::less<const litehtml::element*>()(a.element, b.element);
        });
        size_ = children.size();
        first_ = children.empty() ? nullptr : children.front().get();
        last_ = children.empty() ? nullptr : children.back().get();
        built_ = true;
    }

    void forget()
    {
        built_ = false;
        firstMatches_.clear();
    }

    // The first counted child (from 1; 0: none) that matched a selector, as
    // found at `states` (PageWork::states()) when the match follows a state:
    // "a ~ b" asks for it at every b, and it holds for every b after it.
    struct FirstMatch {
        int at = 0;
        bool pseudo = false; // the match depends on a state
        bool followsState = false;
        long states = 0;
    };
    using MatchKey = std::pair<const litehtml::css_selector*, bool>;
    struct MatchKeyHash {
        std::size_t operator()(const MatchKey& key) const
        {
            return std::hash<const void*>()(key.first) * 2 + std::size_t(key.second);
        }
    };
    std::unordered_map<MatchKey, FirstMatch, MatchKeyHash>& firstMatches() { return firstMatches_; }

    // `element`'s place, if it stands there among `children`.
    const Place* find(const litehtml::element* element, const litehtml::elements_vector& children) const
    {
        const auto it = std::lower_bound(places_.begin(), places_.end(), element, [](const Place& p, const auto* e) {
            return std::less<const litehtml::element*>()(p.element, e);
        });
        if (it == places_.end() || it->element != element || std::size_t(it->child) >= children.size()
            || children[std::size_t(it->child)].get() != element)
            return nullptr;
        return &*it;
    }

    int counted() const { return int(order_.size()); }
    int ofTag(int tag) const { return ofTag_[std::size_t(tag)]; }
    // The child counted `at`-th (from 1).
    int childAt(int at) const { return order_[std::size_t(at - 1)]; }

private:
    bool built_ = false;
    std::size_t size_ = 0;
    const litehtml::element* first_ = nullptr;
    const litehtml::element* last_ = nullptr;
    std::vector<Place> places_; // by element
    std::vector<int> order_; // the counted children, in order
    std::vector<int> ofTag_; // how many of each tag
    std::unordered_map<MatchKey, FirstMatch, MatchKeyHash> firstMatches_; // by selector and applyPseudo
};

// What every element of the page made here answers, whatever its kind: its
// children's places, forgotten when a child may have turned to text or from it
// (its style read again), and what restyling it took.
class MeteredElement {
public:
    virtual ~MeteredElement() = default;
    void forgetChildPlaces() const
    {
        if (places_)
            places_->forget();
    }
    // What restyling this element and everything within it took, the last
    // time it was restyled (units): matching its rules again and reading its styles.
    long restyleUnits() const { return refreshUnits_ + parseUnits_; }
    // The rules that matched it, and those that may match with a change of state.
    virtual const litehtml::used_selector::vector& usedStyles() const = 0;

protected:
    mutable std::unique_ptr<ChildPlaces> places_;
    long refreshUnits_ = 0;
    long parseUnits_ = 0;
};

// Whether a compound selector's match may change with the state of an element
// (hovered, pressed; any pseudo-class but those of where an element stands,
// which no tap changes).
bool compoundFollowsState(const litehtml::css_element_selector& compound)
{
    static constexpr std::string_view kWhereItStands[] = {"first-child", "last-child", "only-child", "nth-child",
        "nth-last-child", "first-of-type", "last-of-type", "only-of-type", "nth-of-type", "nth-last-of-type"};
    for (const litehtml::css_attribute_selector& attribute : compound.m_attrs) {
        if (attribute.condition != litehtml::select_pseudo_class)
            continue;
        const std::string_view name = std::string_view(attribute.val).substr(0, attribute.val.find('('));
        if (std::find(std::begin(kWhereItStands), std::end(kWhereItStands), name) == std::end(kWhereItStands))
            return true;
    }
    return false;
}

// Whether a selector's match may change with the state of an element, in any of its parts.
bool followsState(const litehtml::css_selector& selector)
{
    for (const litehtml::css_selector* part = &selector; part; part = part->m_left.get())
        if (compoundFollowsState(part->m_right))
            return true;
    return false;
}

// Whose state a rule follows, seen from the element it styles: its own
// ("li:hover"), an ancestor's ("tr:hover td": the compounds, each met by an
// ancestor), or a sibling's of it or of an ancestor ("li:hover ~ li").
struct StateReach {
    bool own = false;
    bool sibling = false;
    std::vector<const litehtml::css_element_selector*> ancestors;
};

StateReach stateReach(const litehtml::css_selector& selector)
{
    StateReach reach;
    enum class Whose { Own, Ancestor, Sibling } whose = Whose::Own;
    for (const litehtml::css_selector* part = &selector; part; part = part->m_left.get()) {
        if (compoundFollowsState(part->m_right)) {
            if (whose == Whose::Own)
                reach.own = true;
            else if (whose == Whose::Ancestor)
                reach.ancestors.push_back(&part->m_right);
            else
                reach.sibling = true;
        }
        // A sibling's ancestors are the element's own.
        const bool toSibling = part->m_combinator == litehtml::combinator_adjacent_sibling
            || part->m_combinator == litehtml::combinator_general_sibling;
        whose = toSibling ? Whose::Sibling : Whose::Ancestor;
    }
    return reach;
}

// The engine's rule for the `idx`-th child (from 1) and :nth-child(num n + off).
bool nthMatches(long idx, int num, int off)
{
    if (num == 0)
        return idx == off;
    const long from = idx - off;
    return from >= 0 && from % num == 0;
}

// An element of litehtml's kind `Base` whose work is counted. Once the step is
// over its bounds, selectors match nothing and nothing more is laid out or
// drawn, so the step ends soon; its result is thrown away.
template<class Base>
class Metered : public Base, public MeteredElement {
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
    // The children's styles are read with this one's: one may have turned to
    // text or from it, and this one itself among its parent's children.
    void parse_styles(bool reparse) override
    {
        const long before = work_.spent();
        const bool wasText = this->get_display() == litehtml::display_inline_text;
        Base::parse_styles(reparse);
        parseUnits_ = work_.spent() - before;
        forgetChildPlaces();
        if ((this->get_display() == litehtml::display_inline_text) != wasText)
            if (const auto* parent = dynamic_cast<const MeteredElement*>(this->parent().get()))
                parent->forgetChildPlaces();
    }
    // Its rules matched again, and its children's (what a change of state
    // that changed its style does, with reading the styles again).
    void refresh_styles() override
    {
        const long before = work_.spent();
        Base::refresh_styles();
        refreshUnits_ = work_.spent() - before;
    }
    const litehtml::used_selector::vector& usedStyles() const override { return this->m_used_styles; }
    // A change of state (a tap's four) has the engine match every rule that
    // matched each element of the page again, to restyle those whose rules
    // now match otherwise: only a rule that follows a state can, so only those
    // are matched again here; an element one of them changed is left to the
    // engine (which restyles it), the others pass the question to their children
    // as the engine does.
    bool find_styles_changes(litehtml::position::vector& redraw, int x, int y) override
    {
        if (this->m_display == litehtml::display_inline_text || !work_.spend(1))
            return false;
        for (const litehtml::used_selector::ptr& used : this->m_used_styles) {
            const litehtml::css_selector& selector = *used->m_selector;
            if (!selector.is_media_valid() || !followsState(selector))
                continue;
            const int result = this->select(selector, true);
            if ((result == litehtml::select_no_match && used->m_used)
                || (result == litehtml::select_match && !used->m_used))
                return Base::find_styles_changes(redraw, x, y);
        }
        const bool fixed = this->m_el_position == litehtml::element_position_fixed;
        const int childX = fixed ? this->m_pos.x : x + this->m_pos.x;
        const int childY = fixed ? this->m_pos.y : y + this->m_pos.y;
        bool changed = false;
        for (const litehtml::element::ptr& child : this->m_children)
            if (!child->skip() && child->find_styles_changes(redraw, childX, childY))
                changed = true;
        return changed;
    }
    // :nth-child and its kin, and the sibling selectors, ask where a child
    // stands among its siblings: a look-up in their places (built for a unit
    // a child), as the engine would count them.
    bool is_nth_child(const litehtml::element::ptr& el, int num, int off, bool ofType) const override
    {
        if (const ChildPlaces::Place* place = placeOf(el))
            return nthMatches(ofType ? place->atOfTag : place->at, num, off);
        return !work_.over() && work_.spend(children()) && Base::is_nth_child(el, num, off, ofType);
    }
    bool is_nth_last_child(const litehtml::element::ptr& el, int num, int off, bool ofType) const override
    {
        if (const ChildPlaces::Place* place = placeOf(el)) {
            const int last = ofType ? places_->ofTag(place->tag) : places_->counted();
            return nthMatches(long(last) - (ofType ? place->atOfTag : place->at) + 1, num, off);
        }
        return !work_.over() && work_.spend(children()) && Base::is_nth_last_child(el, num, off, ofType);
    }
    bool is_only_child(const litehtml::element::ptr& el, bool ofType) const override
    {
        if (const ChildPlaces::Place* place = placeOf(el))
            return (ofType ? places_->ofTag(place->tag) : places_->counted()) <= 1;
        return !work_.over() && work_.spend(children()) && Base::is_only_child(el, ofType);
    }
    // "a + b": the counted child before `el`, if it matches.
    litehtml::element::ptr find_adjacent_sibling(const litehtml::element::ptr& el,
        const litehtml::css_selector& selector, bool applyPseudo, bool* isPseudo) override
    {
        const ChildPlaces::Place* place = placeOf(el);
        if (!place) {
            if (work_.over() || !work_.spend(children()))
                return nullptr;
            return Base::find_adjacent_sibling(el, selector, applyPseudo, isPseudo);
        }
        if (place->at == 1)
            return nullptr;
        return matching(places_->childAt(place->at - 1), selector, applyPseudo, isPseudo);
    }
    // "a ~ b": the first counted child before `el` that matches.
    litehtml::element::ptr find_sibling(const litehtml::element::ptr& el, const litehtml::css_selector& selector,
        bool applyPseudo, bool* isPseudo) override
    {
        const ChildPlaces::Place* place = placeOf(el);
        if (!place) {
            if (work_.over() || !work_.spend(children()))
                return nullptr;
            return Base::find_sibling(el, selector, applyPseudo, isPseudo);
        }
        const int at = place->at;
        const std::optional<ChildPlaces::FirstMatch> first = firstMatching(selector, applyPseudo);
        if (!first || first->at == 0 || first->at >= at)
            return nullptr;
        if (isPseudo)
            *isPseudo = first->pseudo;
        return this->m_children[std::size_t(places_->childAt(first->at))];
    }
    // A change of state (hovered, pressed) may change what a sibling rule
    // that follows a state matches: the first matches found are found again.
    bool set_pseudo_class(const litehtml::tchar_t* pseudoClass, bool add) override
    {
        const bool changed = Base::set_pseudo_class(pseudoClass, add);
        if (changed)
            work_.stateChanged();
        return changed;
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
    // Where `el` stands among this element's children, for a unit (and the
    // children's places built for a unit a child when they must be); none
    // when it is not among them as the engine counts them, or when the step is over.
    const ChildPlaces::Place* placeOf(const litehtml::element::ptr& el) const
    {
        if (!el || !work_.spend(1))
            return nullptr;
        if (!places_)
            places_ = std::make_unique<ChildPlaces>();
        for (int tries = 0; tries < 2; ++tries) {
            if (tries > 0 || !places_->fits(this->m_children)) {
                if (!work_.spend(children()))
                    return nullptr;
                places_->build(this->m_children);
            }
            if (const ChildPlaces::Place* place = places_->find(el.get(), this->m_children))
                return place;
        }
        return nullptr;
    }
    // The first counted child that matches `selector` ("a ~ b" is answered
    // from it: b matches when it stands after it), found once for the
    // children as they are (a unit and a match a child, up to the first that
    // matches), and again after a change of state when the match follows one;
    // none when the step is over.
    std::optional<ChildPlaces::FirstMatch> firstMatching(const litehtml::css_selector& selector, bool applyPseudo)
    {
        const ChildPlaces::MatchKey key{&selector, applyPseudo};
        auto& known = places_->firstMatches();
        bool follows = false;
        if (auto it = known.find(key); it != known.end()) {
            if (!it->second.followsState || it->second.states == work_.states())
                return it->second;
            follows = true;
        } else {
            follows = applyPseudo && followsState(selector);
        }
        ChildPlaces::FirstMatch first;
        first.followsState = follows;
        first.states = work_.states();
        // Matching a child may ask this element again (a ~ b ~ c): the
        // places are looked up anew after each.
        for (int at = 1; at <= places_->counted() && work_.spend(1); ++at) {
            bool pseudo = false;
            if (matching(places_->childAt(at), selector, applyPseudo, &pseudo)) {
                first.at = at;
                first.pseudo = pseudo;
                break;
            }
        }
        // A step over its work matched nothing: what it found is not kept.
        if (work_.over())
            return std::nullopt;
        places_->firstMatches()[key] = first;
        return first;
    }
    // The child at `child`, if it matches `selector` (as the engine tells
    // whether the match depends on a state: hover, active).
    litehtml::element::ptr matching(
        int child, const litehtml::css_selector& selector, bool applyPseudo, bool* isPseudo) const
    {
        const litehtml::element::ptr& sibling = this->m_children[std::size_t(child)];
        const int result = sibling->select(selector, applyPseudo);
        if (result == litehtml::select_no_match)
            return nullptr;
        if (isPseudo)
            *isPseudo = (result & litehtml::select_match_pseudo_class) != 0;
        return sibling;
    }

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

long PageWork::judgeTaps(const litehtml::element::ptr& root)
{
    start(Step::Page);
    if (!root)
        return worstTap_ = 0;
    // What a change looks at: every element, its rules that follow a state
    // matched again (none changes: no state did).
    litehtml::position::vector redraw;
    root->find_styles_changes(redraw, 0, 0);
    const long look = spent_;
    // What restyling each element with all within it takes.
    root->refresh_styles();
    root->parse_styles(true);

    // The elements in order, each with its parent's index, walked without recursion.
    constexpr std::size_t kNone = std::size_t(-1);
    struct Node {
        litehtml::element::ptr element;
        std::size_t parent;
    };
    std::vector<Node> nodes;
    std::vector<std::size_t> pending{0};
    nodes.push_back({root, kNone});
    while (!pending.empty() && !over_) {
        const std::size_t at = pending.back();
        pending.pop_back();
        const litehtml::element::ptr element = nodes[at].element;
        const std::size_t count = element->get_children_count();
        spend(1);
        for (std::size_t i = count; i > 0; --i)
            if (auto child = element->get_child(int(i - 1))) {
                pending.push_back(nodes.size());
                nodes.push_back({std::move(child), at});
            }
    }
    // Each element's restyle, charged where a change reaches it: anywhere
    // (a sibling's state), at the topmost ancestor whose state may (any tap
    // through it also passes through that one), or at itself.
    std::vector<long> weight(nodes.size(), 0), underIt(nodes.size(), 0), best(nodes.size(), 0);
    std::vector<char> own(nodes.size(), 0);
    long anywhere = 0;
    for (std::size_t i = 0; i < nodes.size() && !over_; ++i) {
        const auto* metered = dynamic_cast<const MeteredElement*>(nodes[i].element.get());
        if (!metered)
            continue;
        weight[i] = metered->restyleUnits();
        bool reachedAnywhere = false;
        std::vector<std::size_t> chargedAt;
        for (const litehtml::used_selector::ptr& used : metered->usedStyles()) {
            if (!used->m_selector->is_media_valid() || !spend(1) || !followsState(*used->m_selector))
                continue;
            const StateReach reach = stateReach(*used->m_selector);
            own[i] = own[i] || reach.own;
            reachedAnywhere = reachedAnywhere || reach.sibling;
            for (const litehtml::css_element_selector* compound : reach.ancestors) {
                std::size_t topmost = kNone;
                for (std::size_t up = nodes[i].parent; up != kNone && spend(1); up = nodes[up].parent)
                    if (nodes[up].element->select(*compound, false) != litehtml::select_no_match)
                        topmost = up;
                if (topmost != kNone && std::find(chargedAt.begin(), chargedAt.end(), topmost) == chargedAt.end())
                    chargedAt.push_back(topmost);
            }
        }
        if (reachedAnywhere)
            anywhere += weight[i];
        else
            for (const std::size_t at : chargedAt)
                underIt[at] += weight[i];
    }
    if (over_)
        return worstTap_ = -1;
    // The dearest line of ancestors a tap changes: an element whose own state
    // it is restyles everything within it once.
    for (std::size_t i = nodes.size(); i > 0; --i) {
        const std::size_t at = i - 1;
        best[at] = own[at] ? weight[at] : underIt[at] + best[at];
        if (nodes[at].parent != kNone)
            best[nodes[at].parent] = std::max(best[nodes[at].parent], best[at]);
    }
    // best[] held the dearest child's line before its own was added.
    return worstTap_ = 4 * (look + anywhere + best[0]);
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
