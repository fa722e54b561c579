// The process-wide state of the picture and session layers that a case may
// leave behind, looked at after each case by the shared main (support/
// CaseTidying.h). Linked into every program of the core tier and above, used
// or not (tests/CMakeLists.txt names hs_sharedStateAfterEachCase to the
// linker): a case changes this state through code of the program, not through
// this file.
//
// - The decode backstop is a hook a test sets on purpose and puts back: one
//   left set fails the case, named, and is put back.
// - The pictures the remote image caches hold in memory, and the session's
//   shared values (hs::Global: its unread counters, guards and cached skin
//   row), are what the program gathers as it runs: a new process starts with
//   none, and each case starts as one, so they are emptied after every case,
//   silently. A case that means to look at them fills them itself.
#include "support/CaseTidying.h"

#include "core/Global.h"
#include "platform/ui/Image.h"
#include "platform/ui/RemoteImageCache.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> judgeSharedState()
{
    std::vector<std::string> lines;
    if (const double backstop = platform::Image::decodeBackstopForTests(); backstop != platform::Image::kMaxDecodeSeconds) {
        char line[160];
        std::snprintf(line, sizeof line, "the case changed the decode backstop: %g s (it was %g s), and it is put back",
            backstop, platform::Image::kMaxDecodeSeconds);
        lines.push_back(line);
        platform::Image::setDecodeBackstopForTests(-1);
    }
    platform::RemoteImageCache::sharedCache().clearMemory();
    platform::RemoteImageCache::secondCache().clearMemory();
    hs::Global::shareInstance().startAfresh();
    return lines;
}

} // namespace

// What the linker is told to keep (this file's registration with it).
extern "C" const bool hs_sharedStateAfterEachCase;
extern "C" const bool hs_sharedStateAfterEachCase = testsupport::judgeAfterEachCase(judgeSharedState);
