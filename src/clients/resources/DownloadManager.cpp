/*
 * Keeps each download in one of two states, running or paused, keyed by target path. start()
 * registers a task and its owner, and the task's finish callback takes both out again. pauseAll()
 * moves what runs into the paused map, from which resumeForSignedInUser() starts the current
 * user's entries anew through start().
 */
#include "clients/resources/DownloadManager.h"

#include "clients/resources/DownloadFolder.h"
#include "clients/resources/DownloadTask.h"

#include "core/UserScoped.h"
#include "platform/foundation/MainThread.h"
#include "platform/net/URLEncoding.h"

#include <vector>

namespace hs {

DownloadManager& DownloadManager::shared()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static DownloadManager& manager = *new DownloadManager;
    return manager;
}

std::shared_ptr<DownloadTask> DownloadManager::start(const std::string& url, const std::string& targetPath)
{
    platform::MainThread::check("DownloadManager::start");
    if (auto task = running(targetPath))
        return task->url() == url ? task : nullptr;
    if (!platform::URLEncoding::isWebAddress(url))
        return nullptr;
    auto task = std::make_shared<DownloadTask>(url, targetPath);
    running_[targetPath] = task;
    // Noted now, since the signed-in user may be another by the time the download is paused.
    owners_[targetPath] = UserScope::currentUser();
    paused_.erase(targetPath);
    // The task keeps this callback, so it holds the task weakly to avoid a cycle. Comparing the
    // pointers ensures that only the task's own entry is removed, never that of a later download
    // into the same target.
    task->start([this, targetPath, weak = std::weak_ptr<DownloadTask>(task)] {
        auto found = running_.find(targetPath);
        if (found != running_.end() && found->second == weak.lock()) {
            running_.erase(found);
            owners_.erase(targetPath);
        }
    });
    return task;
}

std::shared_ptr<DownloadTask> DownloadManager::running(const std::string& targetPath) const
{
    auto found = running_.find(targetPath);
    return found == running_.end() ? nullptr : found->second;
}

void DownloadManager::pauseAll()
{
    platform::MainThread::check("DownloadManager::pauseAll");
    // Both maps are emptied before any task is paused: pause() runs the finish callback at once,
    // and that erases from running_, which must not happen to a map being looped over.
    auto tasks = std::exchange(running_, {});
    auto owners = std::exchange(owners_, {});
    for (auto& [target, task] : tasks) {
        paused_[target] = Paused{task->url(), owners[target]};
        task->pause();
    }
}

void DownloadManager::resumeForSignedInUser()
{
    platform::MainThread::check("DownloadManager::resumeForSignedInUser");
    const std::string loginName = UserScope::currentUser();
    if (loginName.empty())
        return;
    const auto folder = DownloadFolder::userFolder();
    // Collected first and started after the loop, because start() itself erases from paused_.
    std::vector<std::pair<std::string, std::string>> resumed;
    for (auto entry = paused_.begin(); entry != paused_.end();) {
        const auto& [target, paused] = *entry;
        if (paused.owner != loginName) {
            ++entry;
            continue;
        }
        // A target outside the user's folder as it is now (another home, a
        // cleared folder's renamed user) is not written to again.
        if (folder && DownloadFolder::isInside(target, *folder))
            resumed.emplace_back(paused.url, target);
        // Dropped even when its target was turned down above, so it is not tried again at the next
        // sign-in.
        entry = paused_.erase(entry);
    }
    for (const auto& [url, target] : resumed)
        start(url, target);
}

} // namespace hs
