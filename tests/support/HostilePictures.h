#pragma once
// Hostile pictures of a few hundred bytes: a small picture written here whose
// header then declares another size (what a server, page or photo library can send).
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace testsupport {

// An 8 × 8 grey picture, PNG or JPEG.
inline std::vector<std::uint8_t> smallPicture(bool png)
{
    std::vector<std::uint8_t> rgba(8 * 8 * 4, 200);
    auto image = platform::Image::fromPixels(8, 8, std::move(rgba));
    return png ? image->pngData() : image->jpegData(0.8);
}

inline void putBigEndian(std::vector<std::uint8_t>& bytes, size_t at, std::uint32_t value, int length)
{
    for (int i = 0; i < length; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * (length - 1 - i)));
}

inline std::uint32_t pngChunkCrc(const std::uint8_t* data, size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// An 8 × 8 PNG whose header (with a correct checksum) declares width × height.
inline std::vector<std::uint8_t> pngDeclaring(std::uint32_t width, std::uint32_t height)
{
    auto bytes = smallPicture(true);
    putBigEndian(bytes, 16, width, 4);
    putBigEndian(bytes, 20, height, 4);
    putBigEndian(bytes, 29, pngChunkCrc(&bytes[12], 17), 4); // "IHDR" and its 13 bytes
    return bytes;
}

// An 8 × 8 JPEG whose frame header declares width × height (at most 65,535).
inline std::vector<std::uint8_t> jpegDeclaring(std::uint32_t width, std::uint32_t height)
{
    auto bytes = smallPicture(false);
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            putBigEndian(bytes, i + 5, height, 2);
            putBigEndian(bytes, i + 7, width, 2);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header in the JPEG written";
    return bytes;
}

} // namespace testsupport
