#pragma once
// Hostile pictures of a few hundred bytes: a small picture written here whose
// header then declares another size (what a server, page or photo library can send).
#include "platform/ui/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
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

// An 8 × 8 PNG whose header (with a correct checksum) declares width × height.
inline std::vector<std::uint8_t> pngDeclaring(std::uint32_t width, std::uint32_t height)
{
    auto bytes = smallPicture(true);
    putBigEndian(bytes, 16, width, 4);
    putBigEndian(bytes, 20, height, 4);
    putBigEndian(bytes, 29, std::uint32_t(crc32(0, &bytes[12], 17)), 4); // "IHDR" and its 13 bytes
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

// A progressive JPEG of width × height grey pixels made of `scans` scans that
// carry no data (each still a pass over the whole picture): 10 bytes a scan.
inline std::vector<std::uint8_t> jpegOfEmptyScans(std::uint16_t width, std::uint16_t height, int scans)
{
    std::vector<std::uint8_t> out = {0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0};
    out.insert(out.end(), 64, 1); // quantization table 0
    const std::vector<std::uint8_t> frame = {0xFF, 0xC2, 0, 11, 8, std::uint8_t(height >> 8), std::uint8_t(height),
        std::uint8_t(width >> 8), std::uint8_t(width), 1, 1, 0x11, 0};
    out.insert(out.end(), frame.begin(), frame.end());
    std::vector<std::uint8_t> huffman = {0xFF, 0xC4, 0, 20, 0x00, 1}; // DC table 0: one code, "0"
    huffman.insert(huffman.end(), 15, 0);
    huffman.push_back(0);
    out.insert(out.end(), huffman.begin(), huffman.end());
    const std::vector<std::uint8_t> scan = {0xFF, 0xDA, 0, 8, 1, 1, 0x00, 0, 0, 0};
    for (int i = 0; i < scans; ++i)
        out.insert(out.end(), scan.begin(), scan.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

inline void appendPngChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    const size_t at = out.size();
    out.resize(at + 8);
    putBigEndian(out, at, std::uint32_t(data.size()), 4);
    std::copy(type, type + 4, out.begin() + long(at) + 4);
    out.insert(out.end(), data.begin(), data.end());
    const auto crc = crc32(0, out.data() + at + 4, uInt(data.size() + 4));
    out.resize(out.size() + 4);
    putBigEndian(out, out.size() - 4, std::uint32_t(crc), 4);
}

// `size` zero bytes after `prefix`, deflated (a megabyte of it is a kilobyte).
inline std::vector<std::uint8_t> deflatedZeros(const std::vector<std::uint8_t>& prefix, size_t size)
{
    z_stream z{};
    deflateInit(&z, Z_BEST_COMPRESSION);
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> zeros(1 << 16, 0), buffer(1 << 16);
    auto feed = [&](const std::uint8_t* data, size_t length, int flush) {
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = uInt(length);
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            out.insert(out.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0 || z.avail_in > 0);
    };
    feed(prefix.data(), prefix.size(), Z_NO_FLUSH);
    for (size_t left = size; left > 0;) {
        const size_t piece = std::min(left, zeros.size());
        feed(zeros.data(), piece, Z_NO_FLUSH);
        left -= piece;
    }
    feed(nullptr, 0, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// A PNG of width × height black grey-scale pixels whose image data goes on to
// inflate to `extra` zero bytes past the pixels, after `texts` compressed text
// chunks (zTXt) that each inflate to `textBytes`.
inline std::vector<std::uint8_t> flatPng(
    std::uint32_t width, std::uint32_t height, size_t extra = 0, int texts = 0, size_t textBytes = 0)
{
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> header(13, 0);
    putBigEndian(header, 0, width, 4);
    putBigEndian(header, 4, height, 4);
    header[8] = 8; // bits, grey, deflate, no filter, not interlaced
    appendPngChunk(out, "IHDR", header);
    for (int i = 0; i < texts; ++i) {
        std::vector<std::uint8_t> text = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
        const auto packed = deflatedZeros({'x'}, textBytes);
        text.insert(text.end(), packed.begin(), packed.end());
        appendPngChunk(out, "zTXt", text);
    }
    const size_t pixels = (size_t(width) + 1) * height; // a filter byte a row
    appendPngChunk(out, "IDAT", deflatedZeros({}, pixels + extra));
    appendPngChunk(out, "IEND", {});
    return out;
}

} // namespace testsupport
