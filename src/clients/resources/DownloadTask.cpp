#include "clients/resources/DownloadTask.h"

#include "clients/resources/ResumableDownloadOperation.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"

#include <filesystem>

namespace hs {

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
    running_ = true;
    attempt();
}

void DownloadTask::attempt()
{
    platform::HttpRequest request;
    request.url = url_;
    // The request's own time-out ends only a transfer that stops moving (a film
    // over a slow line lasts as long as it needs); a cut that brought bytes goes
    // on from what it has.
    operation_ = std::make_shared<ResumableDownloadOperation>(request, targetPath_);
    doneAtAttempt_ = done_;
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
        [self = shared_from_this()](
            const auto&, const auto&) { self->end(Outcome::Succeeded, std::nullopt); },
        [self = shared_from_this()](const auto&, const platform::NetError& error) { self->failed(error); });
    operation_->start();
}

void DownloadTask::failed(const platform::NetError& error)
{
    if (!running_)
        return;
    // A cut keeps the partial data (a refused or broken reply drops it): the next
    // transfer asks for the rest. Each goes on only if the last one brought bytes,
    // so a host that cuts every transfer before its first byte ends the download.
    const bool cut = error.domain == "NSURLErrorDomain"
        && (error.code == platform::NetError::NetworkConnectionLost
            || error.code == platform::NetError::TimedOut);
    // Let go before any word of a reply: nothing of the file was refused, and a
    // GET asked again changes nothing at the host. Once in a row, so a host that
    // lets every connection go still ends the download.
    const bool unanswered = error.domain == "NSURLErrorDomain"
        && error.code == platform::NetError::NetworkConnectionLost && !operation_->replyBegun();
    const bool askAgainUnanswered = unanswered && done_ == doneAtAttempt_ && !askedAgainUnanswered_;
    if ((cut && done_ > doneAtAttempt_) || askAgainUnanswered) {
        askedAgainUnanswered_ = askAgainUnanswered;
        // Later, on the main loop: the ended operation is still calling back.
        platform::RunLoop::main().post([self = shared_from_this()] {
            if (self->running_)
                self->attempt();
        });
        return;
    }
    end(Outcome::Failed, error);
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
