#pragma once
// A cache of pictures loaded from the network: decoded images in memory and
// the downloaded bytes on disk in a folder of Library/Caches (one file per
// address, named by the MD5 of the address). The shared cache keeps its files
// in RemoteImages, the second loader's cache in RemoteImages2; emptying one
// leaves the other alone. The disk folder follows the app's home. The cache
// decodes nothing: the loader decodes a disk copy off the main loop and keeps
// the picture with store(). Main thread only.
#include "platform/ui/Image.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

class RemoteImageCache {
public:
    enum class Source { None, Memory, Disk };

    static RemoteImageCache& sharedCache();
    // The cache of the second loader (RemoteImageLoader::secondLoader()).
    static RemoteImageCache& secondCache();

    // The image in memory, or nullptr.
    ImagePtr imageFromMemory(const std::string& url);
    // The bytes kept on disk for the address, undecoded; nullopt when none.
    std::optional<std::vector<std::uint8_t>> diskBytes(const std::string& url) const;
    // Drops a disk copy that turned out damaged, so the next load fetches it again.
    void removeDiskFile(const std::string& url);
    // Keeps the image in memory and, when `bytes` is not empty, writes them to disk.
    void store(const std::string& url, const ImagePtr& image, const std::string& bytes);
    void removeImage(const std::string& url);

    void clearMemory();
    // Removes every cached file.
    void clearDisk();
    std::string diskFolder() const;
    std::string diskPath(const std::string& url) const;
    bool hasDiskFile(const std::string& url) const;
    std::size_t memoryCount() const { return memory_.size(); }
    // The decoded bytes of the images kept in memory (Image::pixelBytes).
    std::size_t memoryBytes() const { return bytes_; }
    // Most images kept in memory before the least recently used go (default 100).
    void setMemoryLimit(std::size_t limit);
    // Most decoded bytes kept in memory before the least recently used go: a
    // hundred pictures of the pixel budget would be 6.4 GB. A picture larger than
    // the whole limit is handed out but not kept.
    static constexpr std::size_t kDefaultMemoryBytes = 128u * 1024 * 1024;
    void setMemoryByteLimit(std::size_t bytes);

private:
    explicit RemoteImageCache(std::string folderName) : folderName_(std::move(folderName)) { }
    void touch(const std::string& url);
    void trim();

    struct Entry {
        ImagePtr image;
        std::list<std::string>::iterator order;
    };
    std::unordered_map<std::string, Entry> memory_;
    std::list<std::string> order_; // most recent first
    std::size_t limit_ = 100;
    std::size_t byteLimit_ = kDefaultMemoryBytes;
    std::size_t bytes_ = 0;
    std::string folderName_;
};

} // namespace platform
