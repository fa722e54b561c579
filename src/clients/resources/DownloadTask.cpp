#include "clients/resources/DownloadTask.h"

#include "clients/resources/ResumableDownloadOperation.h"

#include "platform/foundation/FileSystem.h"

#include <filesystem>

namespace hs {

namespace {

// A download may take an hour on a slow line.
constexpr double kDownloadTimeoutSeconds = 3600;

} // namespace

DownloadTask::DownloadTask(std::string url, std::string targetPath)
    : url_(std::move(url)), targetPath_(std::move(targetPath))
{
}

DownloadTask::~DownloadTask()
{
    if (operation_ && running_)
        operation_->pause();
}

DownloadTask::Token DownloadTask::listen(Watcher watcher)
{
    auto token = std::make_shared<Watcher>(std::move(watcher));
    watchers_.push_back(token);
    return token;
}

void DownloadTask::start(std::function<void()> finished)
{
    if (operation_)
        return;
    finished_ = std::move(finished);
    platform::FileSystem::makeDirectories(std::filesystem::path(targetPath_).parent_path().string());
    platform::HttpRequest request;
    request.url = url_;
    request.timeoutSeconds = kDownloadTimeoutSeconds;
    operation_ = std::make_shared<ResumableDownloadOperation>(request, targetPath_);
    std::weak_ptr<DownloadTask> weak = weak_from_this();
    operation_->setProgressiveDownloadProgressBlock([weak](long long done, long long total) {
        auto self = weak.lock();
        if (!self)
            return;
        self->done_ = done;
        self->total_ = total;
        for (const auto& entry : std::vector(self->watchers_))
            if (auto watcher = entry.lock(); watcher && watcher->progress)
                watcher->progress(done, total);
    });
    // The operation holds the task until it ends, so a download nobody watches still finishes.
    operation_->setCompletionBlockWithSuccess(
        [self = shared_from_this()](const auto&, const auto&) { self->end(Outcome::Succeeded, std::nullopt); },
        [self = shared_from_this()](const auto&, const platform::NetError& error) {
            self->end(Outcome::Failed, error);
        });
    running_ = true;
    operation_->start();
}

void DownloadTask::pause()
{
    if (!running_)
        return;
    // A cancelled operation drops its blocks, and with them the task they hold.
    operation_->pause();
    end(Outcome::Paused, std::nullopt);
}

void DownloadTask::end(Outcome outcome, const std::optional<platform::NetError>& error)
{
    if (!running_)
        return;
    running_ = false;
    auto keep = shared_from_this();
    for (const auto& entry : std::vector(watchers_))
        if (auto watcher = entry.lock(); watcher && watcher->ended)
            watcher->ended(outcome, error);
    watchers_.clear();
    if (auto finished = std::move(finished_))
        finished();
}

} // namespace hs
