#pragma once
// What a support file tidies after each case (tests/support/UiDriver.cpp: the
// screens closed, the sessions ended, the store closed, the loop's pending work
// dropped), run by the shared main (tests/TestMain.cpp) when a case ends and
// before it compares the process with how the first case found it: a listener
// of GoogleTest's own would hear of the case's end after that comparison, and
// the comparison would find the store still open.
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// The tidying, in the order it was added. (Defined here, inline: the test
// support libraries and the shared main are linked into each program, one copy.)
inline std::vector<std::function<void()>>& caseTidying()
{
    static std::vector<std::function<void()>> tidying;
    return tidying;
}

// Adds `tidy` to what runs after every case (at static initialisation too).
inline bool tidyAfterEachCase(std::function<void()> tidy)
{
    caseTidying().push_back(std::move(tidy));
    return true;
}

// What a support file judges after each case, once the case's work has run
// (the shared main's settling): each judge names, one line each, what the case
// left changed of the process-wide state it looks after (a hook a test sets),
// and puts it back. The lines fail the case.
using CaseJudge = std::function<std::vector<std::string>()>;

inline std::vector<CaseJudge>& caseJudging()
{
    static std::vector<CaseJudge> judging;
    return judging;
}

// Adds `judge` to what runs after every case (at static initialisation too).
inline bool judgeAfterEachCase(CaseJudge judge)
{
    caseJudging().push_back(std::move(judge));
    return true;
}

} // namespace testsupport
