#pragma once
// The downloads that run, one per target path at a time: the partial data of a
// target belongs to one transfer. A second request for a running target joins
// that download when it is for the same address and is refused otherwise. Only
// http and https addresses are fetched. Each download belongs to the user signed
// in when it started (its target lies in their folder): a sign-out or a change of
// user pauses every download (SessionSignOut), and the next sign-in of a user
// resumes that user's, and only theirs. Main loop only.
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
    // Pauses everything, keeping the partial data, and remembers each for its
    // user (sign-out, change of user).
    void pauseAll();
    // Starts again the paused downloads of the signed-in user ("login_name")
    // whose targets are still in that user's download folder (a sign-in); the
    // other users' stay paused.
    void resumeForSignedInUser();

private:
    struct Paused {
        std::string url;
        std::string owner;
    };
    std::map<std::string, std::shared_ptr<DownloadTask>> running_;
    std::map<std::string, std::string> owners_; // target path -> login name
    std::map<std::string, Paused> paused_; // target path -> what to resume
};

} // namespace hs
