#include "platform/ui/RemoteImageCache.h"

#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"

#include <filesystem>

namespace platform {

RemoteImageCache& RemoteImageCache::sharedCache()
{
    static RemoteImageCache cache("RemoteImages");
    return cache;
}

RemoteImageCache& RemoteImageCache::secondCache()
{
    static RemoteImageCache cache("RemoteImages2");
    return cache;
}

std::string RemoteImageCache::diskFolder() const
{
    return AppPaths::caches() + "/" + folderName_;
}

std::string RemoteImageCache::diskPath(const std::string& url) const
{
    return diskFolder() + "/" + Hex::encode(Digest::md5(url));
}

bool RemoteImageCache::hasDiskFile(const std::string& url) const
{
    return FileSystem::exists(diskPath(url));
}

void RemoteImageCache::touch(const std::string& url)
{
    auto it = memory_.find(url);
    if (it == memory_.end())
        return;
    order_.erase(it->second.order);
    order_.push_front(url);
    it->second.order = order_.begin();
}

void RemoteImageCache::trim()
{
    while ((memory_.size() > limit_ || bytes_ > byteLimit_) && !order_.empty()) {
        auto it = memory_.find(order_.back());
        bytes_ -= it->second.image->pixelBytes();
        memory_.erase(it);
        order_.pop_back();
    }
}

ImagePtr RemoteImageCache::imageFromMemory(const std::string& url)
{
    auto it = memory_.find(url);
    if (it == memory_.end())
        return nullptr;
    ImagePtr image = it->second.image;
    touch(url);
    return image;
}

std::optional<std::vector<std::uint8_t>> RemoteImageCache::diskBytes(const std::string& url) const
{
    auto bytes = FileSystem::readFile(diskPath(url));
    if (!bytes)
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

void RemoteImageCache::removeDiskFile(const std::string& url)
{
    FileSystem::remove(diskPath(url));
}

void RemoteImageCache::store(const std::string& url, const ImagePtr& image, const std::string& bytes)
{
    if (!image)
        return;
    auto it = memory_.find(url);
    if (it != memory_.end()) {
        bytes_ -= it->second.image->pixelBytes();
        it->second.image = image;
        touch(url);
    } else {
        order_.push_front(url);
        memory_[url] = Entry{image, order_.begin()};
    }
    bytes_ += image->pixelBytes();
    trim();
    if (!bytes.empty())
        FileSystem::writeAtomically(diskPath(url), bytes, 0600);
}

void RemoteImageCache::removeImage(const std::string& url)
{
    auto it = memory_.find(url);
    if (it != memory_.end()) {
        bytes_ -= it->second.image->pixelBytes();
        order_.erase(it->second.order);
        memory_.erase(it);
    }
    FileSystem::remove(diskPath(url));
}

void RemoteImageCache::clearMemory()
{
    memory_.clear();
    order_.clear();
    bytes_ = 0;
}

void RemoteImageCache::clearDisk()
{
    std::error_code ec;
    std::filesystem::remove_all(diskFolder(), ec);
}

void RemoteImageCache::setMemoryLimit(std::size_t limit)
{
    limit_ = limit;
    trim();
}

void RemoteImageCache::setMemoryByteLimit(std::size_t bytes)
{
    byteLimit_ = bytes;
    trim();
}

} // namespace platform
