#pragma once
// Plays one Ogg Speex voice file: the file is read whole (up to a cap), its
// pages are walked with libogg on a background thread, the header and comment
// pages are skipped, every packet is decoded to PCM and handed to a raw PCM
// player, which plays while decoding goes on. When the player has played
// everything, the delegate hears of it.
#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace hs {

class Decapsulator;
class RawAudioDataPlayer;

class DecapsulatingDelegate {
public:
    virtual ~DecapsulatingDelegate() = default;
    // On the thread that saw the end (the player's or the decoding thread).
    virtual void decapsulatingAndPlayingOver(Decapsulator& reader) = 0;
};

class Decapsulator : public std::enable_shared_from_this<Decapsulator> {
public:
    // Voice files run at about 1000 bytes a second; more than this is not read.
    static constexpr std::size_t kMaxFileBytes = 8 * 1024 * 1024;
    static constexpr std::size_t kChunkBytes = 4096;

    static std::shared_ptr<Decapsulator> initWithFileName(const std::string& fileName);
    ~Decapsulator();

    void play();
    // Stops playback; decoding ends at its next chunk.
    void stopPlaying();
    // Blocks until the decoding has ended (tests).
    void waitUntilDecoded();

    void setDelegate(std::weak_ptr<DecapsulatingDelegate> delegate);
    std::shared_ptr<RawAudioDataPlayer> player() const;
    const std::string& fileName() const { return mFileName_; }
    // Frames decoded and packets skipped by the last decoding (tests).
    int decodedFrames() const { return decodedFrames_; }
    int skippedPackets() const { return skippedPackets_; }
    // The last decoding ran to its end without one playable frame: the file is
    // no voice this reader can play.
    bool undecodable() const { return undecodable_; }

private:
    explicit Decapsulator(std::string fileName);
    void convertOggToPCMWithData(const std::string& data);
    void packetDecoded(const std::int16_t* pcm, std::size_t bytes);
    void error(const std::string& message);
    void playingingOver(const platform::Notification& notification);

    std::string mFileName_;
    std::atomic<bool> isPlaying_{false};
    std::atomic<int> packetNo_{0};
    std::atomic<int> decodedFrames_{0};
    std::atomic<bool> undecodable_{false};
    std::atomic<int> skippedPackets_{0};
    mutable std::mutex mutex_;
    std::shared_ptr<RawAudioDataPlayer> player_;
    std::weak_ptr<DecapsulatingDelegate> delegate_;
    platform::ObserverToken overToken_;
    std::thread decoder_;
};

} // namespace hs
