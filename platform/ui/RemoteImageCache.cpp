/*
 * Keeps images in two linked structures: memory_ maps an address to its copies, and order_ ranks
 * the copies of all addresses from most to least recently used. Each Entry holds the iterator of
 * its own node in order_, so both must change together, which is why removals of single copies go
 * through forget(). Lookups and store() move a copy to the front and then call trim(), which
 * evicts from the back. Disk files are independent of this: evicting a copy from memory leaves its
 * file in place.
 */
#include "platform/ui/RemoteImageCache.h"

#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"

#include <filesystem>

namespace platform {

RemoteImageCache& RemoteImageCache::sharedCache()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static RemoteImageCache& cache = *new RemoteImageCache("RemoteImages");
    return cache;
}

RemoteImageCache& RemoteImageCache::secondCache()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static RemoteImageCache& cache = *new RemoteImageCache("RemoteImages2");
    return cache;
}

std::string RemoteImageCache::diskFolder() const
{
    return AppPaths::caches() + "/" + folderName_;
}

std::string RemoteImageCache::diskPath(const std::string& url) const
{
    // Hex digits of a digest have a fixed length and no slashes, so an address of any form becomes
    // one plain file name.
    return diskFolder() + "/" + Hex::encode(Digest::md5(url));
}

bool RemoteImageCache::hasDiskFile(const std::string& url) const
{
    return FileSystem::exists(diskPath(url));
}

void RemoteImageCache::touch(Entry& entry)
{
    // splice() relinks the node without copying it, so entry.order stays valid.
    order_.splice(order_.begin(), order_, entry.order);
}

std::size_t RemoteImageCache::memoryBytes() const
{
    // Summed afresh on each call, because heldBytes() reports what an image holds now, not what it
    // held when stored.
    std::size_t bytes = 0;
    for (const auto& [url, copies] : memory_)
        for (const Entry& entry : copies)
            bytes += entry.copy.image->heldBytes();
    return bytes;
}

// Erases the order_ node first, while the entry still has the iterator to it. It may leave the
// list of copies empty; the caller must then erase the address from memory_, since
// imageFromMemory() counts on at least one copy per address.
void RemoteImageCache::forget(std::vector<Entry>& copies, std::size_t index)
{
    order_.erase(copies[index].order);
    copies.erase(copies.begin() + long(index));
}

void RemoteImageCache::trim()
{
    while ((order_.size() > limit_ || memoryBytes() > byteLimit_) && !order_.empty()) {
        // Copied, not referenced: forget() destroys this node while url and image are still in
        // use. With a limit of 2 and the order A, B, C, the pass drops C.
        const auto [url, image] = order_.back();
        auto it = memory_.find(url);
        for (std::size_t i = 0; i < it->second.size(); ++i)
            if (it->second[i].copy.image.get() == image) {
                forget(it->second, i);
                break;
            }
        if (it->second.empty())
            memory_.erase(it);
    }
}

ImagePtr RemoteImageCache::imageFromMemory(const std::string& url)
{
    auto it = memory_.find(url);
    if (it == memory_.end())
        return nullptr;
    Entry* largest = nullptr;
    for (Entry& entry : it->second)
        if (!largest || entry.copy.image->pixelBytes() > largest->copy.image->pixelBytes())
            largest = &entry;
    touch(*largest);
    // Takes shared ownership before trim(), which may evict this very copy and leave `largest`
    // dangling.
    ImagePtr image = largest->copy.image;
    trim();
    return image;
}

ImagePtr RemoteImageCache::imageFromMemory(const std::string& url, Size pixels)
{
    auto it = memory_.find(url);
    if (it == memory_.end())
        return nullptr;
    // The smallest copy with the pixels the view needs.
    Entry* found = nullptr;
    for (Entry& entry : it->second) {
        const Image& image = *entry.copy.image;
        // The need is worked out per copy, since it depends on the size of the source picture and
        // the orientation of the image.
        const Size needed = Image::reducedPixels(entry.copy.storedPixels, image.orientation(), pixels);
        if (image.pixelWidth() >= needed.width && image.pixelHeight() >= needed.height
            && (!found || image.pixelBytes() < found->copy.image->pixelBytes()))
            found = &entry;
    }
    if (!found)
        return nullptr;
    touch(*found);
    ImagePtr image = found->copy.image;
    trim();
    return image;
}

std::optional<std::vector<std::uint8_t>> RemoteImageCache::diskBytes(const std::string& url) const
{
    const auto bytes = FileSystem::readWithin(diskPath(url), Image::kMaxFileBytes);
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
    if (image)
        store(url, image, bytes, Size{double(image->pixelWidth()), double(image->pixelHeight())});
}

void RemoteImageCache::store(
    const std::string& url, const ImagePtr& image, const std::string& bytes, Size storedPixels)
{
    if (!image)
        return;
    auto& copies = memory_[url];
    // A copy of the same size is replaced; so are smaller copies of another
    // picture (the address now names a new one).
    for (std::size_t i = copies.size(); i > 0; --i) {
        // Walks backwards so that erasing does not shift the indices still to visit. With 200x100
        // and 800x400 kept from an 800x400 picture, a new 200x100 from the same size replaces only
        // the first; one from a 600x600 picture drops both.
        const Copy& copy = copies[i - 1].copy;
        if (copy.storedPixels != storedPixels
            || (copy.image->pixelWidth() == image->pixelWidth()
                && copy.image->pixelHeight() == image->pixelHeight()))
            forget(copies, i - 1);
    }
    // The node must exist before the entry that stores its iterator, and both before trim(), which
    // looks each node up in memory_.
    order_.emplace_front(url, image.get());
    copies.push_back(Entry{Copy{image, storedPixels}, order_.begin()});
    trim();
    // Empty bytes leave the present file alone, as when the loader stores a picture it has just
    // decoded from disk.
    if (!bytes.empty())
        FileSystem::writeAtomically(diskPath(url), bytes, 0600);
}

void RemoteImageCache::removeImage(const std::string& url)
{
    if (auto it = memory_.find(url); it != memory_.end()) {
        while (!it->second.empty())
            forget(it->second, it->second.size() - 1);
        memory_.erase(it);
    }
    FileSystem::remove(diskPath(url));
}

void RemoteImageCache::clearMemory()
{
    memory_.clear();
    order_.clear();
}

void RemoteImageCache::clearDisk()
{
    std::error_code ec;
    std::filesystem::remove_all(diskFolder(), ec);
}

void RemoteImageCache::setMemoryLimit(std::size_t limit)
{
    // Applied at once; a limit of 0 empties the memory.
    limit_ = limit;
    trim();
}

void RemoteImageCache::setMemoryByteLimit(std::size_t bytes)
{
    byteLimit_ = bytes;
    trim();
}

} // namespace platform
