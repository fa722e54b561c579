/*
 * Plays a voice file of Speex audio in an Ogg container. Starting playback reads the file on the
 * calling thread and hands its bytes to a decoder thread, which cuts them into pages and packets
 * and feeds the decoded samples to the player while it is already running. The player's closing
 * notification leads back to the delegate. One flag tells the decoder to stop, and a mutex guards
 * the player and delegate pointers that several threads use. The object has to be owned by a
 * shared_ptr, because the decoder thread and the observer take references from it.
 */
#include "clients/chat/Decapsulator.h"

#include "clients/chat/RawAudioDataPlayer.h"
#include "clients/chat/SpeexCodec.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/LongLived.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>

namespace hs {

namespace {

constexpr int kDecoderQuality = 4;
constexpr long kHeaderBytes = 80;

// The file's bytes, at most `cap` of them; empty when it cannot be read or is
// no regular file (a name that stands for a pipe is not waited on).
std::string readCapped(const std::string& path, std::size_t cap)
{
    // One byte past the cap tells whether the file goes on.
    std::string data = platform::FileSystem::readFirst(path, cap + 1).value_or(std::string());
    if (data.size() > cap) {
        data.resize(cap);
        platform::Log::line(
            "voice file longer than " + std::to_string(cap) + " bytes, the rest is not played: " + path);
    }
    return data;
}

// A header page is one whose body is the 80-byte Speex header; the stream
// then takes its serial number.
bool readOggHeaderToStreamState(ogg_stream_state* stream, ogg_page* page)
{
    // The stream was set up with serial number 0, and libogg refuses pages whose serial differs
    // from the stream's, so the audio pages need the number taken over here.
    if (page->body_len != kHeaderBytes)
        return false;
    stream->serialno = ogg_page_serialno(page);
    return true;
}

} // namespace

// A missing file is logged but still gives a reader. Playing it decodes no data and ends as
// undecodable.
std::shared_ptr<Decapsulator> Decapsulator::initWithFileName(const std::string& fileName)
{
    if (!platform::FileSystem::exists(fileName))
        platform::Log::line("要播放的文件不存在:" + fileName);
    return std::shared_ptr<Decapsulator>(new Decapsulator(fileName));
}

Decapsulator::Decapsulator(std::string fileName) : mFileName_(std::move(fileName)) { }

Decapsulator::~Decapsulator()
{
    isPlaying_ = false;
    // The decoder thread holds a reference, so the last one may be dropped on that very thread. A
    // thread cannot join itself, hence the detach there.
    if (decoder_.joinable()) {
        if (decoder_.get_id() == std::this_thread::get_id())
            decoder_.detach();
        else
            decoder_.join();
    }
}

void Decapsulator::setDelegate(std::weak_ptr<DecapsulatingDelegate> delegate)
{
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

// Returns a copy taken under the lock, so callers can use the player without holding the mutex.
std::shared_ptr<RawAudioDataPlayer> Decapsulator::player() const
{
    std::lock_guard lock(mutex_);
    return player_;
}

void Decapsulator::play()
{
    // Has to come before the flag is set: an earlier decoder told to stop would otherwise see true
    // again and carry on. Assigning to a std::thread that is still joinable would also end the
    // program. If the earlier decoding was not stopped, this blocks until it is through.
    waitUntilDecoded();
    isPlaying_ = true;
    std::shared_ptr<RawAudioDataPlayer> player;
    {
        std::lock_guard lock(mutex_);
        // The player and its observer are made on the first play and reused, so a replay does not
        // report its end twice. The observer holds a weak reference and does not keep the reader
        // alive.
        if (!player_) {
            player_ = std::make_shared<RawAudioDataPlayer>();
            std::weak_ptr<Decapsulator> weak = weak_from_this();
            // Only this reader's own player ends this reader's playback.
            overToken_ = platform::NotificationCenter::defaultCenter().addObserver(
                RawAudioDataPlayer::kPlayingOverNotification,
                [weak](const platform::Notification& notification) {
                    if (auto self = weak.lock())
                        self->playingingOver(notification);
                },
                player_.get());
        }
        player = player_;
    }
    // Called outside the lock, which playingingOver takes as well.
    player->startPlay();
    std::string data = readCapped(mFileName_, kMaxFileBytes);
    // The thread keeps the reader alive until decoding ends.
    decoder_ = std::thread([self = shared_from_this(), data = std::move(data)] {
        platform::LongLived::nameThread("hs-voice-decode");
        self->convertOggToPCMWithData(data);
    });
}

void Decapsulator::stopPlaying()
{
    // The flag goes first so that the decoder stops feeding. It is looked at once per chunk, so
    // packets of the current chunk may still reach the player. This does not wait for the thread.
    isPlaying_ = false;
    if (auto player = this->player())
        player->stopPlay();
}

void Decapsulator::waitUntilDecoded()
{
    // Returns at once when no decoding was started or when called on the decoder thread, where a
    // join would wait for itself.
    if (decoder_.joinable() && decoder_.get_id() != std::this_thread::get_id())
        decoder_.join();
}

void Decapsulator::convertOggToPCMWithData(const std::string& data)
{
    // The counters belong to one run and start over on a replay.
    packetNo_ = 0;
    decodedFrames_ = 0;
    undecodable_ = false;
    skippedPackets_ = 0;
    ogg_sync_state sync;
    ogg_stream_state stream;
    ogg_sync_init(&sync);
    ogg_stream_init(&stream, 0);
    // One decoder for the whole file, so its state runs on across pages.
    SpeexCodec codec;
    codec.open(kDecoderQuality);
    std::int16_t frame[640];
    long pageCounter = 0;
    std::size_t offset = 0;
    std::size_t decodedBytes = 0;
    bool failed = false;
    for (;;) {
        if (!isPlaying_)
            break;
        // offset never passes the data's size, so the subtraction cannot wrap. A file of exactly
        // two chunks takes a third round with n = 0, which ends the loop.
        std::size_t n = std::min(kChunkBytes, data.size() - offset);
        // libogg owns this buffer and may move it, so it is asked for again in each round;
        // ogg_sync_wrote then tells how much of it is filled.
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(kChunkBytes));
        std::memcpy(buffer, data.data() + offset, n);
        offset += n;
        platform::Log::line("byteSizeToRead = " + std::to_string(n)
            + ", oggByteSize = " + std::to_string(data.size()) + ", readedBytes = " + std::to_string(offset));
        if (ogg_sync_wrote(&sync, static_cast<long>(n)) != 0) {
            error("error:the number of bytes written overflows the internal storage of the ogg_sync_state "
                  "struct or "
                  "an internal error occurred.");
            failed = true;
            break;
        }
        ogg_page page;
        for (;;) {
            // 0 means that more bytes are needed for a page. A negative result means bytes were
            // skipped to find the next page start, and the search goes on.
            int result = ogg_sync_pageout(&sync, &page);
            if (result == 0)
                break;
            if (result < 0) {
                error("stream has not yet captured sync");
                continue;
            }
            platform::Log::line("to decode a page which was synced and returned");
            int packetNo = packetNo_;
            // Until the audio starts, packetNo_ counts pages: 0 waits for the header, 1 takes the
            // next page as the comment. Neither is fed to the stream, so their contents never
            // reach the codec.
            if (packetNo < 2) {
                if (packetNo == 0) {
                    platform::Log::line("it's the header page, check the header later");
                    // A page of another size is dropped and the count stays 0. A file without a
                    // fitting page therefore yields no frame.
                    if (!readOggHeaderToStreamState(&stream, &page))
                        continue;
                } else {
                    platform::Log::line("it's the comment");
                }
                stream.packetno = packetNo;
                packetNo_ = packetNo + 1;
                ++pageCounter;
                continue;
            }
            // libogg reports a hole when a page's number is not the one it expects. The two
            // leading pages bypassed the stream, so it is told the count, which is 2 at the first
            // audio page.
            stream.pageno = pageCounter;
            if (ogg_stream_pagein(&stream, &page) != 0) {
                error("ogg_stream_pagein failure");
                failed = true;
                break;
            }
            ++pageCounter;
            ogg_packet packet;
            int got;
            // 0 means the page has no further complete packet; one that continues on the next page
            // is finished there.
            while ((got = ogg_stream_packetout(&stream, &packet)) != 0) {
                if (got < 0)
                    continue; // a hole in the stream; the next packet is whole again
                ++packetNo_;
                // Checked before decoding, as the codec's packet limit is smaller than what Ogg
                // can carry. The packet is counted and the rest still plays.
                if (static_cast<std::size_t>(packet.bytes) > SpeexCodec::kMaxPacketBytes) {
                    error("packet of " + std::to_string(packet.bytes) + " bytes skipped");
                    ++skippedPackets_;
                    continue;
                }
                int samples = codec.decode(packet.packet, static_cast<std::size_t>(packet.bytes), frame);
                if (samples <= 0) {
                    ++skippedPackets_;
                    continue;
                }
                ++decodedFrames_;
                // Samples are 16 bits wide, so 320 of them make 640 bytes.
                decodedBytes += 2 * static_cast<std::size_t>(samples);
                packetDecoded(frame, 2 * static_cast<std::size_t>(samples));
            }
        }
        if (failed)
            break;
        platform::Log::line("not enough to decode a page or error");
        // A chunk that was not full was the last one.
        if (n < kChunkBytes)
            break;
    }
    // Reached on a stop and on a failure too, so the codec and libogg's memory are released on
    // each way out of the loop.
    codec.close();
    ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    // A stop is no failure; a file read to its end without a frame is one.
    undecodable_ = isPlaying_ && decodedFrames_ == 0;
    // The player always learns that input ended, after a failure too, so playback ends.
    if (auto player = this->player())
        player->setIsDataInputOver(true);
    platform::Log::line(
        "decode ogg to pcm: " + std::to_string(data.size()) + " -> " + std::to_string(decodedBytes));
}

void Decapsulator::packetDecoded(const std::int16_t* pcm, std::size_t bytes)
{
    if (auto player = this->player())
        player->inputNewDataFromBuffer(
            reinterpret_cast<const std::uint8_t*>(pcm), static_cast<std::int32_t>(bytes));
}

// Logs and nothing more; a caller that wants decoding to end sets `failed` itself.
void Decapsulator::error(const std::string& message)
{
    platform::Log::line("error:" + message);
}

void Decapsulator::playingingOver(const platform::Notification&)
{
    std::shared_ptr<DecapsulatingDelegate> delegate;
    {
        // The delegate is pinned under the lock but called after it is released, so it may call
        // back into play or setDelegate. One that is already gone is skipped.
        std::lock_guard lock(mutex_);
        delegate = delegate_.lock();
    }
    if (delegate)
        delegate->decapsulatingAndPlayingOver(*this);
}

} // namespace hs
