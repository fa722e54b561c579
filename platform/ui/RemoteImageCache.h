#pragma once
// A cache of pictures loaded from the network: decoded images in memory and
// the downloaded bytes on disk in a folder of Library/Caches (one file per
// address, named by the MD5 of the address). The shared cache keeps its files
// in RemoteImages, the second loader's cache in RemoteImages2; emptying one
// leaves the other alone. The disk folder follows the app's home. The cache
// decodes nothing: the loader decodes a disk copy off the main loop and keeps
// the picture with store(). A picture may be kept at several sizes: a copy
// reduced for the views that show it small (Image::reducedToCover) and a
// larger one for those that show it large; the memory bound counts every byte
// each copy holds, its drawing surface too. Main thread only.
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

    // The image in memory (its largest copy), or nullptr.
    ImagePtr imageFromMemory(const std::string& url);
    // A copy in memory with the pixels it takes to cover `pixels` (the whole
    // picture when `pixels` is empty), or nullptr.
    ImagePtr imageFromMemory(const std::string& url, Size pixels);
    // The bytes kept on disk for the address, undecoded; nullopt when none, or
    // when the file is larger than a picture may be (Image::kMaxFileBytes: a file
    // that says so is not read, and no read goes further). Loaders decode a disk copy from its path off the main loop.
    std::optional<std::vector<std::uint8_t>> diskBytes(const std::string& url) const;
    // Drops a disk copy that turned out damaged, so the next load fetches it again.
    void removeDiskFile(const std::string& url);
    // Keeps the image in memory and, when `bytes` is not empty, writes them to disk.
    void store(const std::string& url, const ImagePtr& image, const std::string& bytes);
    // The same for a copy reduced from a picture of `storedPixels` (width and
    // height as stored, Image::reducedPixels).
    void store(const std::string& url, const ImagePtr& image, const std::string& bytes, Size storedPixels);
    void removeImage(const std::string& url);

    void clearMemory();
    // Removes every cached file.
    void clearDisk();
    std::string diskFolder() const;
    std::string diskPath(const std::string& url) const;
    bool hasDiskFile(const std::string& url) const;
    // The pictures kept in memory, each copy counted.
    std::size_t memoryCount() const { return order_.size(); }
    // The bytes the pictures kept in memory hold now (Image::heldBytes: pixels
    // and drawing surfaces).
    std::size_t memoryBytes() const;
    // Most images kept in memory before the least recently used go (default 100).
    void setMemoryLimit(std::size_t limit);
    // Most decoded bytes kept in memory before the least recently used go: a
    // hundred pictures of the pixel budget would be 6.4 GB. A picture larger than
    // the whole limit is handed out but not kept.
    static constexpr std::size_t kDefaultMemoryBytes = 128u * 1024 * 1024;
    void setMemoryByteLimit(std::size_t bytes);

private:
    explicit RemoteImageCache(std::string folderName) : folderName_(std::move(folderName)) { }
    // One picture of an address at one size.
    struct Copy {
        ImagePtr image;
        Size storedPixels; // of the picture it was reduced from
    };
    using Order = std::list<std::pair<std::string, const Image*>>; // most recent first
    struct Entry {
        Copy copy;
        Order::iterator order;
    };
    void touch(Entry& entry);
    void trim();
    void forget(std::vector<Entry>& copies, std::size_t index);

    std::unordered_map<std::string, std::vector<Entry>> memory_;
    Order order_;
    std::size_t limit_ = 100;
    std::size_t byteLimit_ = kDefaultMemoryBytes;
    std::string folderName_;
};

} // namespace platform
