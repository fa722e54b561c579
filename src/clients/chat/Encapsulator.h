#pragma once
// Writes a voice file while the user speaks: 16-bit mono audio at 8 kHz is cut
// into 20 ms frames, each encoded as one narrow-band Speex packet, and the
// packets are framed into Ogg pages that go to the file as they close. The
// encoding runs on the writer's own thread; the end of a file is announced by
// "EncapsulatingOver" (sender: the operation) and relayed to the delegate.
#include "platform/foundation/NotificationCenter.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace hs {

class EncapsulatingDelegate {
public:
    virtual ~EncapsulatingDelegate() = default;
    // On the encoding thread, once the file is complete.
    virtual void encapsulatingOver() = 0;
};

class Encapsulator;

// One file's encoding: header and comment pages first, then audio pages.
class EncapsulatingOperation {
public:
    explicit EncapsulatingOperation(Encapsulator& parent);
    ~EncapsulatingOperation();

    void writeHeaderWithComment(const std::string& vendor);
    void start();
    void join();
    std::uint32_t serialNumber() const { return serial_; }

private:
    void main();
    void inputOggPacketFromSpeexData(const std::string& packet);
    // Writes a page when the packets pending fill one.
    void checkPageSufficient() { outputAPage(false); }
    // Writes the packets pending as a page: only a full one unless `flush`.
    void outputAPage(bool flush);
    void writeDataToFile(const unsigned char* bytes, std::size_t size);

    Encapsulator& parent_;
    struct Stream;
    std::unique_ptr<Stream> stream_;
    std::uint32_t serial_ = 0;
    std::int64_t packetCount_ = 0;
    std::int64_t granulePos_ = 0;
    std::FILE* file_ = nullptr;
    std::thread thread_;
};

class Encapsulator : public std::enable_shared_from_this<Encapsulator> {
public:
    static constexpr const char* kEncapsulatingOverNotification = "EncapsulatingOver";
    static constexpr const char* kVendor = "Encoded with:test by tavro ";
    static constexpr std::size_t kFrameBytes = 320; // 160 samples, 20 ms
    using Frame = std::array<std::int16_t, kFrameBytes / 2>;

    // A new, unused path Documents/voice/<seconds since 1970>.spx (a suffix
    // "_1", "_2"... when that name is taken); the folder is created.
    static std::string defaultFileName();
    // Beside a file being written lies "<file>.recording" until the file is
    // complete or removed: a program killed while recording leaves both.
    static constexpr const char* kUnfinishedSuffix = ".recording";
    // At start: removes every file of Documents/voice that a killed program
    // left unfinished (and its mark); finished voice files stay.
    static void removeUnfinished();
    static std::shared_ptr<Encapsulator> initWithFileName(const std::string& fileName);
    // Its observation lasts as long as the process: the recorder's one writer,
    // reused for every recording (NotificationCenter::keepForGood).
    void keepForGood();
    ~Encapsulator();

    // Waits for an earlier file still being finished, then takes the new path.
    void resetWithFileName(const std::string& fileName);
    void setDelegete(std::weak_ptr<EncapsulatingDelegate> delegate) { delegate_ = std::move(delegate); }
    // Opens the input and starts the encoding of a new file.
    void prepareForEncapsulating();
    // Any thread. Ignored unless the input is open.
    void inputPCMDataFromBuffer(const std::uint8_t* bytes, std::uint32_t size);
    // Closes the input. Not cancelled: the queued frames are encoded, the last
    // page written and the end announced. Cancelled (sticky until the next
    // prepare): encoding stops, the file is removed and nothing is announced.
    void stopEncapsulating(bool cancel);
    // Blocks until the current encoding has ended (finished or cancelled).
    void waitUntilFinished();

    const std::string& fileName() const { return mFileName_; }
    bool isCanceled() const;
    bool moreDataInputing() const;

private:
    friend class EncapsulatingOperation;
    explicit Encapsulator(std::string fileName);
    void encapsulatingOver(const platform::Notification& notification);
    // For the operation: the next frame, waiting while the input is open.
    // False when there is none and no more will come, or when cancelled.
    bool nextFrame(Frame& frame);

    std::string mFileName_;
    std::weak_ptr<EncapsulatingDelegate> delegate_;
    platform::ObserverToken overToken_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string pending_;
    std::deque<Frame> frames_;
    bool moreDataInputing_ = false;
    bool isCanceled_ = false;
    std::mutex operationMutex_;
    std::shared_ptr<EncapsulatingOperation> operation_;
};

} // namespace hs
