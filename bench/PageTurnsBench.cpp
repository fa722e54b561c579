// What a discussion list's 20 rows of posts of 100,000 emoticon codes cost
// the main loop, each row a web view whose page is checked by the renderer
// process and built and laid out off the main loop (PageBuilder), shown in a
// window as a person opens them, until every page and picture is in. Counted:
// the main thread's processor time from loading to shown and that of its
// longest turn (a turn of the main loop, then the window's layout and drawing,
// as the desktop program does each turn), and the program's peak memory.
#include "ShownPages.h"

#include "clients/discussion/TalkInfo.h"
#include "discussion/TalkText.h"
#include "BenchSizes.h"


#include <string>
#include <vector>

using namespace platform;

namespace {

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// A page of the discussion list: 20 rows, each post 100,000 codes (cut to
// what a row shows before its page is built; a hundredth as many at the
// smallest sizes, still past the cut).
void BM_DiscussionRowsOfCodes(benchmark::State& state)
{
    hs::TalkText::fillEmotionFolder();
    std::vector<std::pair<std::string, std::string>> pages;
    for (int i = 0; i < 20; ++i) {
        hs::TalkInfo post;
        post.m_strMessage = repeated("[微笑]", benchSized(100000)) + std::to_string(i);
        hs::TalkText::fillDisplay(post);
        pages.emplace_back(post.m_strHtmlMessage, hs::TalkText::baseURL());
    }
    ShownCost cost;
    for (auto _ : state)
        cost = showUntilIn(pages, 120);
    counters(state, cost);
}
BENCHMARK(BM_DiscussionRowsOfCodes)->Unit(benchmark::kMillisecond)->Iterations(benchIterations(1));

} // namespace

int main(int argc, char** argv)
{
    return runWithWebViews(argc, argv);
}
