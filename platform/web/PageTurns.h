#pragma once
// The steps of showing pages that the main loop takes (building a page the
// renderer process answered for, laying it out, laying it out again once
// pictures arrived, turning it into its words), one a turn, in the order
// asked: however many pages come in at once (a list of twenty rows, each a web
// view), a turn of the main loop takes one step of one page. What one step
// may cost is bounded where the page is checked: the renderer process shows a
// page whose heaviest step is over a turn's share (PageWork::kMaxTurnUnits) as
// its words. A step still to be taken is an awaited answer (AwaitedAnswers),
// so a screenshot waits for it. Main thread only.
#include <cstddef>
#include <functional>

namespace platform {

class PageTurns {
public:
    using Step = std::function<void()>;
    // `step` runs at a later turn of the main loop, once the steps asked
    // before it have run, each at a turn of its own. A step the loop drops
    // unrun (a test's end discards what is posted) drops those after it too.
    static void later(Step step);
    // The steps still to be taken.
    static std::size_t waiting();
};

} // namespace platform
