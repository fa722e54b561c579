#include "platform/foundation/AwaitedAnswers.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<int> awaitedAnswerCount{0};

} // namespace

int AwaitedAnswers::count()
{
    return awaitedAnswerCount.load();
}

void AwaitedAnswers::raise()
{
    ++awaitedAnswerCount;
}

void AwaitedAnswers::lower()
{
    --awaitedAnswerCount;
}

} // namespace platform
