#pragma once
// The work litehtml does for one step of a page (building it, laying it out,
// drawing it, a tap), counted where the engine calls its elements back: every
// declaration of a rule that matched an element, every
// selector tried on an element (a descendant selector walks up the ancestors
// and backtracks, so one rule over 120 nested elements can try billions), every
// level of the ancestors an inherited style is looked up in, every
// element laid out (floats and tables lay out their content more than once,
// nested, so the work multiplies level by level) with the floats its lines are
// fitted around, every question of where a child stands among its siblings
// (:nth-child and its kin, "+" and "~": a look-up, PageWork.cpp keeps the
// children's places, and for "a ~ b" the first child that matches a; building
// them, a unit a child), every element a tap's
// changes of state look at again, every element drawn.
// Over kMaxUnits the rest of the step is skipped and the page is shown as its
// words (HtmlPage), under the notice that it is too much. The units decide:
// kMaxSeconds of the thread's processor time is only a far backstop, which no
// page within the units meets on a slow, busy machine (it ends the step as
// having taken too long). The count is the engine's second line: what bounds the
// work of any page is the renderer process (PageRenderer), whose limits the
// kernel keeps. Every element the page builds is made here (the
// container's create_element), so each is counted.
#include <litehtml/litehtml.h>

#include <functional>
#include <memory>

namespace platform {

class PageWork {
public:
    // An ordinary page (a notice of a few hundred words, a timetable, a news
    // page with pictures) takes tens to hundreds of thousands of units; on this
    // machine a unit is some tens of nanoseconds, so the bound is a few tenths
    // of a second of work, once for a page (building it, laying it out).
    static constexpr long kMaxUnits = 10'000'000;
    // A tap (its four changes of state, each matching the page's selectors
    // again and restyling what changed) comes again with every tap: the most
    // a tap anywhere on a page shown as built may take (judgeTaps) is a
    // frame's share, a fifth of a page's (a tap's units, restyling, cost about
    // ninety nanoseconds each here). A tap itself is one step, held to a
    // page's units: the worst tap judged is over any tap's own count, so that
    // bound is only a backstop.
    static constexpr long kMaxTapUnits = kMaxUnits / 5;
    // The renderer's own backstop (PageRenderer::kMaxSeconds): the page built
    // here is one the renderer built, judged, laid out and drew within it.
    static constexpr double kMaxSeconds = 10;

    enum class Over { No, Units, Time, Abandoned };

    // What a step is: a page's (building, a layout, a drawing) or a tap's.
    enum class Step { Page, Tap };
    static constexpr long maxUnits(Step) { return kMaxUnits; }

    // A new step begins: nothing spent.
    void start(Step step = Step::Page);
    // Spends `units`; false once the step is over its bounds (and from then on).
    bool spend(long units);
    bool over() const { return over_; }
    // Why the step is over: its units, or the backstop of its time.
    Over why() const { return why_; }
    long spent() const { return spent_; }
    // The most one step of this kind spent on this page.
    long mostSpent(Step step = Step::Page) const { return most_[int(step)]; }

    // Asked with the clock (once every thousand units): true ends the step
    // (nobody waits for the page any more).
    void setAbandoned(std::function<bool()> abandoned) { abandoned_ = std::move(abandoned); }

    // The most one tap anywhere on the page can take (units), judged on the
    // page `root` heads, as built: each of a tap's four changes looks at every
    // element again (counted here, at no state) and restyles every element
    // whose rules follow a state that the change may reach: those whose own
    // state it is (with all within them) on the one line of ancestors a tap
    // changes, those an ancestor's state styles under the ancestor on that
    // line, and those a sibling's state styles wherever it stands; what each
    // restyle takes is counted in a restyle of the whole page. A step of the
    // page's; -1 when it is over its work. The page is then to be laid out again.
    long judgeTaps(const litehtml::element::ptr& root);
    // What judgeTaps found last (0 before).
    long worstTap() const { return worstTap_; }

    // A change of state of an element (hovered, pressed): what was matched
    // under the states before is matched again.
    void stateChanged() { ++states_; }
    long states() const { return states_; }

    // The element litehtml builds for a tag, counting its work here.
    litehtml::element::ptr createElement(const char* tag, const std::shared_ptr<litehtml::document>& document);

private:
    long spent_ = 0;
    long most_[2] = {0, 0};
    long worstTap_ = 0;
    long states_ = 0;
    Step step_ = Step::Page;
    long nextClockCheck_ = 0;
    double end_ = 0;
    bool over_ = false;
    Over why_ = Over::No;
    std::function<bool()> abandoned_;
};

} // namespace platform
