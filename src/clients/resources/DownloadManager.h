#pragma once
// The downloads that run, one per target path at a time: the partial data of a
// target belongs to one transfer. A second request for a running target joins
// that download when it is for the same address and is refused otherwise. Only
// http and https addresses are fetched. Main loop only.
#include <map>
#include <memory>
#include <string>

namespace hs {

class DownloadTask;

class DownloadManager {
public:
    static DownloadManager& shared();

    // The running download of `targetPath` or a new one, started; nothing for an
    // address that is not http or https, or when another address runs into the target.
    std::shared_ptr<DownloadTask> start(const std::string& url, const std::string& targetPath);
    // The running download of a target, or nothing.
    std::shared_ptr<DownloadTask> running(const std::string& targetPath) const;
    // Pauses everything (tests, sign-out).
    void pauseAll();

private:
    std::map<std::string, std::shared_ptr<DownloadTask>> running_;
};

} // namespace hs
