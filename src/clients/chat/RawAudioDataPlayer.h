#pragma once
// Plays raw PCM (8 kHz, mono, signed 16-bit) that a producer on another
// thread hands over in pieces, through an output queue of four buffers of at
// most 1000 bytes each that are refilled as they come back. When the producer
// has said that no more will come and everything was played, "playingOver" is
// posted once (sender: the player) on the thread that saw the end, and the
// output is closed as a stop closes it.
#include "platform/audio/AudioQueue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace hs {

// Made with std::make_shared: the output callback keeps the player alive while it runs.
class RawAudioDataPlayer : public std::enable_shared_from_this<RawAudioDataPlayer> {
public:
    static constexpr const char* kPlayingOverNotification = "playingOver";
    static constexpr std::uint32_t kBufferBytes = 2000;
    static constexpr std::size_t kFillBytes = 1000;
    static constexpr int kBufferCount = 4;

    RawAudioDataPlayer() = default;
    ~RawAudioDataPlayer();
    RawAudioDataPlayer(const RawAudioDataPlayer&) = delete;
    RawAudioDataPlayer& operator=(const RawAudioDataPlayer&) = delete;

    void startPlay();
    // Stops at once; nothing is reported afterwards.
    void stopPlay();
    void inputNewDataFromBuffer(const std::uint8_t* bytes, std::int32_t size);
    void setIsDataInputOver(bool over);
    bool isDataInputOver() const;

private:
    void initAudio();
    void prepare();
    void outputCallback(platform::AudioQueueBuffer* buffer);
    // Called with synlock held. Fills idle buffers while there is enough data,
    // or the rest once input is over; posts the end when all is played and
    // then hands back the queue, for the caller to close outside the lock.
    [[nodiscard]] std::unique_ptr<platform::AudioOutputQueue> fillIdleBuffersLocked();
    // Stops a queue taken out of the player (outside synlock: a stop from
    // another thread waits for the queue's thread, whose callback takes it).
    static void closeOutput(std::unique_ptr<platform::AudioOutputQueue> queue);
    void putEmptyBuffer(platform::AudioQueueBuffer* buffer);
    void removeEmptyBuffer(platform::AudioQueueBuffer* buffer);
    int checkUsedQueueBuffer(platform::AudioQueueBuffer* buffer) const;
    void postPlayingOver();

    std::unique_ptr<platform::AudioOutputQueue> audioQueue_;
    std::array<platform::AudioQueueBuffer*, kBufferCount> audioQueueBuffers_{};
    mutable std::mutex synlock_;
    bool isDataInputOver_ = false;
    std::vector<std::uint8_t> mPcmData_;
    std::uint64_t readedBytes_ = 0;
    std::vector<int> emptyAudioQueueBufferIndexs_;
    bool finished_ = false;
    bool overPosted_ = false;
    // Work in flight from the start until the end is told or playback stops:
    // the end's listeners hear of it on the audio thread, whoever still waits.
    std::shared_ptr<void> playing_;
};

} // namespace hs
