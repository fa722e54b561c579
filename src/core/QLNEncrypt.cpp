#include "core/QLNEncrypt.h"

#include "core/DesUtil.h"
#include "core/ServerConfig.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Deployment.h"
#include "platform/foundation/WallClock.h"

#include <cmath>
#include <mutex>
#include <random>
#include <unordered_set>

namespace hs {

namespace {

std::string envelopeKey()
{
    return ServerConfig::entry(ServerConfig::kExtendDESKey);
}

std::string secondKey()
{
    // Seven characters completed to eight bytes by a zero byte.
    std::string key = platform::Deployment::value("EXTEND_DES3_KEY");
    if (key.empty())
        return key;
    key.push_back('\0');
    return key;
}

// The draws of the envelopes made within one second of the wall clock. Two
// envelopes of a token made within one second differ by their draw alone, and
// the service refuses an envelope it has seen: a draw already used in the
// second is drawn again, so no new request is taken for a replay.
class SecondsDraws {
public:
    std::uint32_t fresh(double secondsSince1970)
    {
        static constexpr std::uint32_t kValues = 999999; // what the text keeps of a draw
        // Enough for any burst of requests; beyond, a repeat is as unlikely as one in a second.
        static constexpr size_t kMostKept = 100000;
        const double second = std::floor(secondsSince1970);
        std::lock_guard lock(mutex_);
        if (second != second_ || used_.size() >= kMostKept) {
            second_ = second;
            used_.clear();
        }
        std::uniform_int_distribution<std::uint32_t> draw;
        std::uint32_t value;
        do
            value = draw(device_);
        while (!used_.insert(value % kValues).second);
        return value;
    }

private:
    std::mutex mutex_;
    std::random_device device_;
    double second_ = -1;
    std::unordered_set<std::uint32_t> used_;
};

SecondsDraws& secondsDraws()
{
    static auto* draws = new SecondsDraws; // never destroyed: requests may still be made at exit
    return *draws;
}

} // namespace

std::string QLNEncrypt::QLNmd5(std::string_view text)
{
    return platform::Hex::encode(platform::Digest::md5(text), true);
}

std::optional<std::string> QLNEncrypt::extendDES(std::string_view token)
{
    const double now = platform::WallClock::now();
    return extendDES(token, now, secondsDraws().fresh(now));
}

std::optional<std::string> QLNEncrypt::extendDES(
    std::string_view token, double secondsSince1970, std::uint32_t randomDraw)
{
    // Latin digits whatever the locale: the server reads them back.
    const std::string stamp = platform::DateFormat::format(secondsSince1970, "yyyyMMddHHmmss", "en_US_POSIX");
    std::string text(token);
    text.append(",").append(stamp).append(",").append(std::to_string(randomDraw % 999999u));
    return DesUtil::encryptUseDES(padToBlock(text), envelopeKey());
}

std::optional<std::string> QLNEncrypt::extendDES2(std::string_view)
{
    return encodeDES(kSampleExtendText);
}

std::optional<std::string> QLNEncrypt::encodeDES(std::string_view plainText)
{
    return DesUtil::encryptUseDES(padToBlock(plainText), envelopeKey());
}

std::optional<std::string> QLNEncrypt::decryptDES(std::string_view cipherHex)
{
    return DesUtil::decryptUseDES(cipherHex, envelopeKey());
}

std::optional<std::string> QLNEncrypt::encodeDES3(std::string_view plainText)
{
    return DesUtil::encryptUseDES(padToBlock(plainText), secondKey());
}

std::string QLNEncrypt::padToBlock(std::string_view text)
{
    std::string out(text);
    if (const size_t rest = out.size() % 8; rest != 0)
        out.append(8 - rest, ' ');
    return out;
}

} // namespace hs
