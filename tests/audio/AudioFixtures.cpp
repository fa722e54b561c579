/*
 * Makes sound for the audio tests and measures what comes back from a codec. Samples come from a
 * sine or from spoken text, go through the voice file writer, and are compared with the original
 * by correlation, loudness envelope or signal-to-noise ratio. Ogg files can be taken apart into
 * pages and packets or built from given packets. The comparisons take a lag, the number of samples
 * by which the second signal runs late; bestCorrelation() finds it and the other two need it
 * handed in.
 */
#include "AudioFixtures.h"

#include "platform/audio/AudioSource.h"
#include "platform/foundation/AppPaths.h"

#include <ogg/ogg.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace audiotest {

// Half a second at a rate of 8000 gives 4000 samples. An amplitude of 1 peaks at 32767, the most a
// sample holds, so it must not be larger.
std::vector<std::int16_t> tone(double hertz, double seconds, double amplitude, int rate)
{
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(
            std::lround(amplitude * 32767 * std::sin(2 * M_PI * hertz * i / rate)));
    return samples;
}

const std::vector<std::int16_t>& speech()
{
    // A static initialiser, so the two programs run once and later calls share the result. If it
    // throws, nothing is stored and the next call tries again.
    static const std::vector<std::int16_t> samples = [] {
        std::string folder = platform::AppPaths::tmp();
        std::string raw = folder + "/speech-22k.wav";
        std::string resampled = folder + "/speech-8k.wav";
        std::string command = "espeak-ng -w '" + raw
            + "' 'Homework for Tuesday: read chapter three, answer the questions at the end, "
              "and bring your notebook to class.' && sox '"
            + raw + "' -r 8000 -c 1 -b 16 '" + resampled + "'";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("espeak-ng or sox failed: scripts/install-deps installs them");
        auto audio = platform::readSoundFile(resampled);
        if (!audio || audio->format.sampleRate != 8000 || audio->samples.empty())
            throw std::runtime_error("resampled speech unreadable");
        return audio->samples;
    }();
    return samples;
}

std::vector<std::int16_t> speech(double seconds)
{
    const auto& sample = speech();
    std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * 8000));
    // Starts the recording over when `seconds` is longer than it; speech() has made sure that it
    // is not empty, which the remainder relies on.
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = sample[i % sample.size()];
    return out;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<OggPage> readOggPages(const std::string& path)
{
    std::string data = readFile(path);
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    // The whole file goes in as one piece, so the page loop needs no further feeding.
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(data.size()));
    std::memcpy(buffer, data.data(), data.size());
    ogg_sync_wrote(&sync, static_cast<long>(data.size()));
    std::vector<OggPage> pages;
    ogg_stream_state stream;
    bool streamReady = false;
    ogg_page page;
    // 1 means a full page. 0 (no more data) and -1 (bytes skipped to find a page) both end the
    // loop, so pages after a gap are not listed.
    while (ogg_sync_pageout(&sync, &page) == 1) {
        OggPage info;
        info.serial = static_cast<std::uint32_t>(ogg_page_serialno(&page));
        info.sequence = ogg_page_pageno(&page);
        info.granule = ogg_page_granulepos(&page);
        info.bos = ogg_page_bos(&page) != 0;
        info.eos = ogg_page_eos(&page) != 0;
        info.bodyBytes = page.body_len;
        info.packetsEnded = ogg_page_packets(&page);
        if (!streamReady) {
            // The stream takes the serial number of the first page. Pages with another serial are
            // listed too, but libogg refuses them here and they bring no packets.
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamReady = true;
        }
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        // A packet that runs over several pages comes out with the page on which it ends. Its
        // bytes are copied, as libogg reuses the memory.
        while (ogg_stream_packetout(&stream, &packet) == 1)
            info.packets.emplace_back(
                reinterpret_cast<const char*>(packet.packet), static_cast<std::size_t>(packet.bytes));
        pages.push_back(std::move(info));
    }
    if (streamReady)
        ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    return pages;
}

std::string makeOgg(const std::vector<std::string>& packets, bool pagePerPacket)
{
    ogg_stream_state stream;
    ogg_stream_init(&stream, 77);
    std::string out;
    auto take = [&](ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
    };
    ogg_page page;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        ogg_packet packet{};
        packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(packets[i].data()));
        packet.bytes = static_cast<long>(packets[i].size());
        packet.b_o_s = i == 0;
        // The first two packets are headers at position 0. After them each packet counts 160
        // samples: packet 2 ends at 160 and packet 3 at 320.
        packet.granulepos = i < 2 ? 0 : static_cast<std::int64_t>(160 * (i - 1));
        packet.packetno = static_cast<std::int64_t>(i);
        ogg_stream_packetin(&stream, &packet);
        // Flushing closes the page at once, so each header has its own. Otherwise pageout waits
        // until enough has gathered, and the flush after the loop writes the rest.
        if (pagePerPacket || i < 2) {
            while (ogg_stream_flush(&stream, &page))
                take(page);
        } else {
            while (ogg_stream_pageout(&stream, &page))
                take(page);
        }
    }
    while (ogg_stream_flush(&stream, &page))
        take(page);
    ogg_stream_clear(&stream);
    return out;
}

double bestCorrelation(
    const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, int maxLag, int* lagOut)
{
    double best = -1;
    for (int lag = 0; lag <= maxLag; ++lag) {
        double ab = 0, aa = 0, bb = 0;
        // Only the overlap counts: 100 samples against 90 at lag 20 leaves 70. A lag beyond the
        // end of b leaves none.
        std::size_t n = std::min(a.size(), b.size() > static_cast<std::size_t>(lag) ? b.size() - lag : 0);
        for (std::size_t i = 0; i < n; ++i) {
            double x = a[i], y = b[i + lag];
            ab += x * y;
            aa += x * x;
            bb += y * y;
        }
        double c = aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
        // Strictly greater, so among equal results the smallest lag stays. Silence or no overlap
        // scores 0.
        if (c > best) {
            best = c;
            if (lagOut)
                *lagOut = lag;
        }
    }
    return best;
}

double envelopeCorrelation(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, int lag)
{
    std::vector<double> ea, eb;
    // Compares loudness in blocks of 160 samples, and only blocks that fit whole in both: two
    // signals of 1000 samples at lag 50 give five.
    for (std::size_t at = 0; at + 160 <= a.size() && at + lag + 160 <= b.size(); at += 160) {
        double sa = 0, sb = 0;
        for (std::size_t i = 0; i < 160; ++i) {
            sa += std::abs(static_cast<double>(a[at + i]));
            sb += std::abs(static_cast<double>(b[at + lag + i]));
        }
        ea.push_back(sa);
        eb.push_back(sb);
    }
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < ea.size(); ++i) {
        ma += ea[i];
        mb += eb[i];
    }
    // Without a single block these divide zero by zero, but aa and bb then stay 0 and the result
    // is 0.
    ma /= ea.size();
    mb /= eb.size();
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < ea.size(); ++i) {
        ab += (ea[i] - ma) * (eb[i] - mb);
        aa += (ea[i] - ma) * (ea[i] - ma);
        bb += (eb[i] - mb) * (eb[i] - mb);
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

double snrDecibels(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, int lag)
{
    double signal = 0, noise = 0;
    for (std::size_t i = 0; i < a.size() && i + lag < b.size(); ++i) {
        double d = static_cast<double>(b[i + lag]) - a[i];
        signal += static_cast<double>(a[i]) * a[i];
        noise += d * d;
    }
    // The noise counts as at least 1, so equal signals give a finite figure: a signal sum of
    // 1000000 without noise is 60 dB.
    return 10 * std::log10(signal / std::max(noise, 1.0));
}

std::vector<std::int16_t> bytesToSamples(const std::string& bytes)
{
    // An odd last byte is dropped: 5 bytes give 2 samples, in the machine's byte order.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

} // namespace audiotest

#include "clients/chat/Encapsulator.h"

namespace audiotest {

std::string encodeVoiceFile(const std::vector<std::int16_t>& samples)
{
    std::string path = hs::Encapsulator::defaultFileName();
    auto writer = hs::Encapsulator::initWithFileName(path);
    writer->prepareForEncapsulating();
    // The length is in bytes, two for each sample.
    writer->inputPCMDataFromBuffer(reinterpret_cast<const std::uint8_t*>(samples.data()),
        static_cast<std::uint32_t>(samples.size() * 2));
    writer->stopEncapsulating(false);
    // Must come before the path is returned, so that the caller reads a finished file.
    writer->waitUntilFinished();
    return path;
}

} // namespace audiotest
