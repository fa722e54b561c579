#pragma once
// One running download into a target path, shared by whoever shows it. Those
// who watch it hold the token listen() returns; a watcher that lets its token go
// hears nothing more, and the download runs on without it. A transfer cut on its
// way (the connection lost or timed out) after it brought bytes goes on from
// what it has, asking for the rest (a range continuing the partial data). A
// connection let go before any word of a reply (a busy host making room for
// another at the instant it was taken in) is asked again, once in a row; any
// other cut that brought nothing since the last attempt ends the download as
// failed.
// Everything runs on the main loop.
#include "platform/net/NetError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hs {

class ResumableDownloadOperation;

class DownloadTask : public std::enable_shared_from_this<DownloadTask> {
public:
    enum class Outcome { Succeeded, Failed, Paused };
    struct Watcher {
        // Bytes of the file present so far and the whole size (-1 when unknown).
        std::function<void(long long done, long long total)> progress;
        // Succeeded: the file is at the target path; Failed: with the error.
        std::function<void(Outcome outcome, const std::optional<platform::NetError>& error)> ended;
    };
    using Token = std::shared_ptr<Watcher>;

    DownloadTask(std::string url, std::string targetPath);
    ~DownloadTask();

    const std::string& url() const { return url_; }
    const std::string& targetPath() const { return targetPath_; }
    // The last progress heard (0 and -1 before the first).
    long long done() const { return done_; }
    long long total() const { return total_; }
    bool isRunning() const { return running_; }

    Token listen(Watcher watcher);
    // Starts the transfer (once); `finished` runs after the watchers when it ends.
    void start(std::function<void()> finished);
    // Stops the transfer and keeps the partial data; the watchers hear Paused.
    void pause();

private:
    // One transfer of the file, from what is on disk.
    void attempt();
    void failed(const platform::NetError& error);
    void end(Outcome outcome, const std::optional<platform::NetError>& error);

    std::string url_;
    std::string targetPath_;
    long long done_ = 0;
    long long total_ = -1;
    long long doneAtAttempt_ = 0; // what was on disk when the transfer under way began
    bool askedAgainUnanswered_ = false; // the attempt under way follows one let go unanswered
    bool running_ = false;
    std::shared_ptr<ResumableDownloadOperation> operation_;
    std::vector<std::weak_ptr<Watcher>> watchers_;
    std::function<void()> finished_;
};

} // namespace hs
