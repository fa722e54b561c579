#pragma once
// The steps a page takes on the main loop by itself (a page built there laid
// out again once pictures arrived; a page whose drawing or tap went over its
// work turned into its words), one a turn, in the order asked: however many
// pages ask at once, a turn of the main loop takes one step of one page. (The
// web view builds and lays out its pages off the main loop: PageBuilder.) A
// step still to be taken is an awaited answer (AwaitedAnswers), so a
// screenshot waits for it. Main thread only.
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
