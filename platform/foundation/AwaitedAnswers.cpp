#include "platform/foundation/AwaitedAnswers.h"

#include "platform/foundation/WorkInFlight.h"

namespace platform {

namespace {

// How the work in flight names them.
constexpr const char* kKind = "answer a screen awaits (a page with the page renderer, a preview's drawing)";

} // namespace

int AwaitedAnswers::count()
{
    return WorkInFlight::count(kKind);
}

void AwaitedAnswers::raise()
{
    WorkInFlight::enter(kKind);
}

void AwaitedAnswers::lower()
{
    WorkInFlight::leave(kKind);
}

} // namespace platform
