#include "clients/resources/DownloadManager.h"

#include "clients/resources/DownloadTask.h"

#include "platform/foundation/MainThread.h"
#include "platform/net/URLEncoding.h"

namespace hs {

DownloadManager& DownloadManager::shared()
{
    static DownloadManager manager;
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
    task->start([this, targetPath, weak = std::weak_ptr<DownloadTask>(task)] {
        auto found = running_.find(targetPath);
        if (found != running_.end() && found->second == weak.lock())
            running_.erase(found);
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
    auto tasks = running_;
    for (auto& [target, task] : tasks)
        task->pause();
    running_.clear();
}

} // namespace hs
