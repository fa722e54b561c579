#include "platform/web/PageTurns.h"

#include "platform/foundation/AwaitedAnswers.h"
#include "platform/foundation/RunLoop.h"

#include <deque>
#include <memory>
#include <utility>

namespace platform {

namespace {

struct Turns {
    std::deque<PageTurns::Step> steps;
    bool posted = false; // a turn that takes the first step is posted
};

// Never destroyed: a page's owner may ask for a step while the program ends.
Turns& turns()
{
    static auto* shared = new Turns;
    return *shared;
}

void dropAll()
{
    Turns& t = turns();
    t.posted = false;
    for (std::size_t i = 0; i < t.steps.size(); ++i)
        AwaitedAnswers::lower();
    t.steps.clear();
}

// Held by the posted turn: dropped unrun, it drops the steps waiting, which
// would otherwise wait for a turn that never comes.
struct PostedTurn {
    bool ran = false;
    ~PostedTurn()
    {
        if (!ran)
            dropAll();
    }
};

void postTurn()
{
    Turns& t = turns();
    if (t.posted || t.steps.empty())
        return;
    t.posted = true;
    auto posted = std::make_shared<PostedTurn>();
    RunLoop::main().post([posted] {
        posted->ran = true;
        Turns& t = turns();
        t.posted = false;
        if (t.steps.empty())
            return;
        PageTurns::Step step = std::move(t.steps.front());
        t.steps.pop_front();
        struct Lower {
            ~Lower() { AwaitedAnswers::lower(); }
        } lower;
        // The next step waits for the next turn, whatever this one does.
        postTurn();
        step();
    });
}

} // namespace

void PageTurns::later(Step step)
{
    AwaitedAnswers::raise();
    turns().steps.push_back(std::move(step));
    postTurn();
}

std::size_t PageTurns::waiting()
{
    return turns().steps.size();
}

} // namespace platform
