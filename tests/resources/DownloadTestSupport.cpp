#include "DownloadTestSupport.h"

#include "support/MainLoopWait.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <filesystem>
#include <fstream>

void setLoginName(const std::string& loginName)
{
    platform::UserDefaults::standard().setObject("login_name", loginName);
}

std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeWholeFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::shared_ptr<DownloadRun> startDownload(const std::string& url, const std::string& target)
{
    auto run = std::make_shared<DownloadRun>();
    run->task = hs::DownloadManager::shared().start(url, target);
    if (!run->task)
        return run;
    std::weak_ptr<DownloadRun> weak = run;
    run->token = run->task->listen({
        [weak](long long done, long long total) {
            if (auto r = weak.lock()) {
                r->progressOnMain &= platform::RunLoop::main().isMainThread();
                r->progress.emplace_back(done, total);
            }
        },
        [weak](hs::DownloadTask::Outcome outcome, const auto&) {
            if (auto r = weak.lock())
                r->outcome = outcome;
        },
    });
    return run;
}

bool waitForEnd(DownloadRun& run)
{
    return MainLoopWait::until([&] { return run.outcome.has_value(); });
}

bool waitForBytes(DownloadRun& run, long long bytes)
{
    return MainLoopWait::until([&] { return run.task && run.task->done() >= bytes; });
}
