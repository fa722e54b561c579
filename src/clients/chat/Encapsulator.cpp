/*
 * Turns PCM pushed in by a recorder into an Ogg Speex file. The writer cuts input into whole
 * frames and queues them under mutex_; the operation's thread takes them through nextFrame,
 * encodes them, and writes each Ogg page as it closes. Closing the input lets that thread drain
 * the queue, while cancelling makes it drop the rest and delete the file. An operation serves one
 * file: its header pages must be written before its thread starts, since the stream state and file
 * handle have no lock. A ".recording" mark lies beside the file until it is complete, so leftovers
 * can be found at the next start.
 */
#include "clients/chat/Encapsulator.h"

#include "clients/chat/SpeexCodec.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LongLived.h"
#include "platform/foundation/WallClock.h"

#include <ogg/ogg.h>
#include <speex/speex.h>
#include <speex/speex_header.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace hs {

namespace {

constexpr int kEncoderQuality = 4;
// Must equal the length of Encapsulator::Frame (kFrameBytes / 2 = 160), because the encoder is
// told to read this many samples from one.
constexpr int kSamplesPerFrame = 160;
// The version text voice files have always carried in their header.
constexpr const char* kHeaderVersion = "speex-1.2beta3";

// Lowest byte first, whatever the machine's own order: 27, the length of kVendor, becomes 1b 00 00
// 00.
void putLittleEndian32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

// Keeps its own copy of the path, so the operation goes on naming its file whatever the writer's
// name becomes later.
struct EncapsulatingOperation::Stream {
    ogg_stream_state state{};
    std::string path;
};

// ---- operation ----

EncapsulatingOperation::EncapsulatingOperation(Encapsulator& parent)
    : parent_(parent), stream_(std::make_unique<Stream>())
{
    std::random_device random;
    serial_ = random() % 8888;
    ogg_stream_init(&stream_->state, static_cast<int>(serial_));
    stream_->path = parent.fileName();
}

EncapsulatingOperation::~EncapsulatingOperation()
{
    // A thread cannot join itself, so if the last reference is dropped on the encoding thread, the
    // thread is detached instead.
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
    if (file_)
        std::fclose(file_);
    ogg_stream_clear(&stream_->state);
}

void EncapsulatingOperation::writeHeaderWithComment(const std::string& vendor)
{
    SpeexHeader header;
    speex_init_header(&header, 8000, 1, &speex_nb_mode);
    std::memset(header.speex_version, 0, sizeof header.speex_version);
    // The field was zeroed and one byte is held back, so the text stays zero-terminated.
    std::strncpy(header.speex_version, kHeaderVersion, sizeof header.speex_version - 1);
    header.vbr = 1;
    header.frames_per_packet = 1;
    header.bitrate = -1;
    int size = 0;
    char* bytes = speex_header_to_packet(&header, &size);

    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(bytes);
    packet.bytes = size;
    packet.b_o_s = 1;
    packet.granulepos = 0;
    packet.packetno = packetCount_++;
    ogg_stream_packetin(&stream_->state, &packet);
    // libogg copied the packet's bytes into the stream, so the buffer can go before the page is
    // written.
    speex_header_free(bytes);
    // Flushed rather than left to fill, because the Speex header must stand alone on the first
    // page, with the comment packet starting on the next.
    outputAPage(true);
    platform::Log::line("ogg header writed\n");

    std::string comment;
    putLittleEndian32(comment, static_cast<std::uint32_t>(vendor.size()));
    comment += vendor;
    // The count of user comments: none follow. The packet is 4 + 27 + 4 = 35 bytes with kVendor.
    putLittleEndian32(comment, 0);
    packet = ogg_packet{};
    packet.packet = reinterpret_cast<unsigned char*>(comment.data());
    packet.bytes = static_cast<long>(comment.size());
    packet.granulepos = 0;
    packet.packetno = packetCount_++;
    ogg_stream_packetin(&stream_->state, &packet);
    outputAPage(true);
    platform::Log::line("ogg comment writed\n");
}

void EncapsulatingOperation::start()
{
    thread_ = std::thread([this] {
        platform::LongLived::nameThread("hs-voice-encode");
        main();
    });
}

// Returns at once on the encoding thread itself, so code called from the end notification can wait
// without deadlock.
void EncapsulatingOperation::join()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

// Runs until nextFrame returns false, which means either cancelled or closed and drained;
// isCanceled then tells the two apart.
void EncapsulatingOperation::main()
{
    SpeexCodec codec;
    codec.open(kEncoderQuality);
    Encapsulator::Frame frame;
    while (parent_.nextFrame(frame)) {
        if (auto packet = codec.encode(frame.data(), kSamplesPerFrame))
            inputOggPacketFromSpeexData(*packet);
    }
    codec.close();
    const std::string mark = stream_->path + Encapsulator::kUnfinishedSuffix;
    if (parent_.isCanceled()) {
        // A cancelled recording leaves no file behind.
        if (file_)
            std::fclose(file_);
        file_ = nullptr;
        platform::FileSystem::remove(stream_->path);
        platform::FileSystem::remove(mark);
        return;
    }
    outputAPage(true); // the last page, when packets are pending
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    // Complete: the mark goes before anyone is told of the file.
    platform::FileSystem::remove(mark);
    // The sender is this operation, which is how a writer tells its own file's end from another's.
    platform::NotificationCenter::defaultCenter().post(
        Encapsulator::kEncapsulatingOverNotification, {}, nullptr, this);
}

void EncapsulatingOperation::inputOggPacketFromSpeexData(const std::string& bytes)
{
    // Counts the samples up to the end of this packet: 160 after the first, 8000 (one second)
    // after the fiftieth.
    granulePos_ += kSamplesPerFrame;
    ogg_packet packet{};
    packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
    packet.bytes = static_cast<long>(bytes.size());
    packet.granulepos = granulePos_;
    packet.packetno = packetCount_++;
    ogg_stream_packetin(&stream_->state, &packet);
    checkPageSufficient();
}

void EncapsulatingOperation::outputAPage(bool flush)
{
    ogg_page page;
    int produced
        = flush ? ogg_stream_flush(&stream_->state, &page) : ogg_stream_pageout(&stream_->state, &page);
    if (produced == 0)
        return;
    if (!flush)
        platform::Log::line("page out");
    // The page only points into the stream's buffers, so both parts are written before the stream
    // is touched again.
    writeDataToFile(page.header, static_cast<std::size_t>(page.header_len));
    writeDataToFile(page.body, static_cast<std::size_t>(page.body_len));
    if (file_)
        std::fflush(file_);
}

void EncapsulatingOperation::writeDataToFile(const unsigned char* bytes, std::size_t size)
{
    // Opened by the first page. After a failed open file_ stays null, so the next write tries
    // again.
    if (!file_)
        file_ = std::fopen(stream_->path.c_str(), "wb"); // each operation writes a new file
    // A file that cannot be written does not stop the recording; the end is reported as usual.
    if (file_ && std::fwrite(bytes, 1, size, file_) != size)
        platform::Log::line("voice file write failed: " + stream_->path);
}

// ---- writer ----

std::string Encapsulator::defaultFileName()
{
    std::string folder = platform::AppPaths::documents() + "/voice";
    platform::FileSystem::makeDirectories(folder);
    char stem[64];
    std::snprintf(stem, sizeof stem, "%.0f", platform::WallClock::now());
    // The name is reserved by creating the file, so a second recording in the
    // same second takes the next name instead of overwriting the first.
    for (int attempt = 0;; ++attempt) {
        std::string path = folder + "/" + stem + (attempt ? "_" + std::to_string(attempt) : "") + ".spx";
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another attempt. On any other error the path is returned
        // without being reserved.
        if (errno != EEXIST || attempt > 1000)
            return path;
    }
}

// Must run before a recording starts, as the mark of a live recording looks just like one left
// behind.
void Encapsulator::removeUnfinished()
{
    namespace fs = std::filesystem;
    const std::string suffix = kUnfinishedSuffix;
    std::error_code error;
    fs::directory_iterator it(platform::AppPaths::documents() + "/voice", error);
    // Collected first, so the folder is not changed while it is being walked.
    std::vector<fs::path> marks;
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() > suffix.size() && name.ends_with(suffix))
            marks.push_back(it->path());
    }
    for (const auto& mark : marks) {
        std::string file = mark.string();
        file.resize(file.size() - suffix.size());
        // The file goes before its mark: if the program dies between the two, the mark still leads
        // the next start here.
        fs::remove(file, error);
        fs::remove(mark, error);
    }
}

std::shared_ptr<Encapsulator> Encapsulator::initWithFileName(const std::string& fileName)
{
    std::shared_ptr<Encapsulator> writer(new Encapsulator(fileName));
    // The observer holds only a weak reference; a strong one would keep the writer alive through
    // its own token.
    std::weak_ptr<Encapsulator> weak = writer;
    writer->overToken_ = platform::NotificationCenter::defaultCenter().addObserver(
        kEncapsulatingOverNotification, [weak](const platform::Notification& notification) {
            if (auto self = weak.lock())
                self->encapsulatingOver(notification);
        });
    return writer;
}

void Encapsulator::keepForGood()
{
    platform::NotificationCenter::defaultCenter().keepForGood(overToken_);
}

Encapsulator::Encapsulator(std::string fileName) : mFileName_(std::move(fileName))
{
    platform::FileSystem::remove(mFileName_);
}

// The order matters. Observation ends first, then the input is closed, since otherwise the
// encoding thread would wait for frames and the join would never return. The join comes last
// because the operation uses this object by reference.
Encapsulator::~Encapsulator()
{
    overToken_.reset();
    stopEncapsulating(false);
    waitUntilFinished();
}

// The input must have been closed before, or the wait for the old encoding does not end.
void Encapsulator::resetWithFileName(const std::string& fileName)
{
    // A file still draining is finished first; its report names its own file.
    waitUntilFinished();
    std::lock_guard lock(mutex_);
    mFileName_ = fileName;
    platform::FileSystem::remove(mFileName_);
    pending_.clear();
    frames_.clear();
}

void Encapsulator::prepareForEncapsulating()
{
    waitUntilFinished();
    {
        std::lock_guard lock(mutex_);
        moreDataInputing_ = true;
        isCanceled_ = false;
        pending_.clear();
        frames_.clear();
    }
    // The mark is down before the file holds its first byte, so a program
    // killed from here on leaves a file the next start knows to remove.
    if (std::FILE* mark = std::fopen((fileName() + kUnfinishedSuffix).c_str(), "wb"))
        std::fclose(mark);
    auto operation = std::make_shared<EncapsulatingOperation>(*this);
    // Header and comment are in the file before the first audio packet can come.
    operation->writeHeaderWithComment(kVendor);
    {
        // Set before the thread starts, so that even a very short recording's end finds its
        // operation here.
        std::lock_guard lock(operationMutex_);
        operation_ = operation;
    }
    operation->start();
}

void Encapsulator::inputPCMDataFromBuffer(const std::uint8_t* bytes, std::uint32_t size)
{
    {
        std::lock_guard lock(mutex_);
        if (!moreDataInputing_)
            return;
        pending_.append(reinterpret_cast<const char*>(bytes), size);
        // Only whole frames are queued and the rest waits for the next call: 500 bytes give one
        // frame and leave 180; 500 more make 680, giving two frames and leaving 40. A remainder
        // still here when the input closes is not encoded.
        std::size_t whole = pending_.size() / kFrameBytes;
        for (std::size_t i = 0; i < whole; ++i) {
            Frame frame;
            std::memcpy(frame.data(), pending_.data() + i * kFrameBytes, kFrameBytes);
            frames_.push_back(frame);
        }
        pending_.erase(0, whole * kFrameBytes);
    }
    changed_.notify_all();
}

void Encapsulator::stopEncapsulating(bool cancel)
{
    {
        std::lock_guard lock(mutex_);
        moreDataInputing_ = false;
        // A later plain stop cannot undo a cancel, but a cancel can still follow a plain stop
        // while frames drain.
        if (!isCanceled_)
            isCanceled_ = cancel;
    }
    changed_.notify_all();
}

// The pointer is copied under the lock and joined outside it, because the encoding thread takes
// operationMutex_ in encapsulatingOver before it can end.
void Encapsulator::waitUntilFinished()
{
    std::shared_ptr<EncapsulatingOperation> operation;
    {
        std::lock_guard lock(operationMutex_);
        operation = operation_;
    }
    if (operation)
        operation->join();
}

bool Encapsulator::isCanceled() const
{
    std::lock_guard lock(mutex_);
    return isCanceled_;
}

bool Encapsulator::moreDataInputing() const
{
    std::lock_guard lock(mutex_);
    return moreDataInputing_;
}

bool Encapsulator::nextFrame(Frame& frame)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !frames_.empty() || !moreDataInputing_ || isCanceled_; });
    // Cancelling wins over queued frames; a plain close returns false only once the queue is
    // empty.
    if (isCanceled_ || frames_.empty())
        return false;
    frame = frames_.front();
    frames_.pop_front();
    return true;
}

void Encapsulator::encapsulatingOver(const platform::Notification& notification)
{
    {
        // Only the end of this writer's own file counts.
        std::lock_guard lock(operationMutex_);
        if (!operation_ || notification.sender != operation_.get())
            return;
    }
    platform::Log::line("encapsulatingOver by " + mFileName_);
    // Called with no lock held, so the delegate may call back into the writer.
    if (auto delegate = delegate_.lock())
        delegate->encapsulatingOver();
}

} // namespace hs
