#include "clients/chat/SpeexCodec.h"

#include <speex/speex.h>

#include <cstring>

namespace hs {

SpeexCodec::~SpeexCodec()
{
    release();
}

void SpeexCodec::open(int quality)
{
    if (quality < 1 || quality > 10)
        return;
    if (opens_++ > 0)
        return;
    speex_bits_init(&encBits_);
    speex_bits_init(&decBits_);
    encState_ = speex_encoder_init(&speex_nb_mode);
    decState_ = speex_decoder_init(&speex_nb_mode);
    speex_encoder_ctl(encState_, SPEEX_SET_QUALITY, &quality);
    speex_encoder_ctl(encState_, SPEEX_GET_FRAME_SIZE, &encFrameSize_);
    speex_decoder_ctl(decState_, SPEEX_GET_FRAME_SIZE, &decFrameSize_);
}

std::optional<std::string> SpeexCodec::encode(const std::int16_t* samples, int length)
{
    if (opens_ == 0 || length < encFrameSize_)
        return std::nullopt;
    speex_bits_reset(&encBits_);
    speex_encode_int(encState_, const_cast<spx_int16_t*>(samples), &encBits_);
    char packet[kMaxPacketBytes];
    int bytes = speex_bits_write(&encBits_, packet, sizeof packet);
    return std::string(packet, static_cast<std::size_t>(bytes));
}

int SpeexCodec::decode(const std::uint8_t* packet, std::size_t length, std::int16_t* output)
{
    if (opens_ == 0 || length == 0 || length > kMaxPacketBytes)
        return 0;
    char local[kMaxPacketBytes];
    std::memcpy(local, packet, length);
    speex_bits_read_from(&decBits_, local, static_cast<int>(length));
    // 0 is a frame; -1 the end of the stream; -2 a corrupt packet.
    if (speex_decode_int(decState_, &decBits_, output) != 0)
        return 0;
    return decFrameSize_;
}

void SpeexCodec::close()
{
    if (opens_ == 0)
        return;
    if (--opens_ == 0)
        release();
}

void SpeexCodec::release()
{
    if (encState_) {
        speex_encoder_destroy(encState_);
        speex_decoder_destroy(decState_);
        speex_bits_destroy(&encBits_);
        speex_bits_destroy(&decBits_);
        encState_ = decState_ = nullptr;
    }
    opens_ = 0;
}

} // namespace hs
