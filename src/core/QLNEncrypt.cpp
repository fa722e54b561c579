#include "core/QLNEncrypt.h"

#include "core/DesUtil.h"
#include "core/ServerConfig.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Hex.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Deployment.h"
#include "platform/foundation/WallClock.h"

#include <random>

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

} // namespace

std::string QLNEncrypt::QLNmd5(std::string_view text)
{
    return platform::Hex::encode(platform::Digest::md5(text), true);
}

std::optional<std::string> QLNEncrypt::extendDES(std::string_view token)
{
    std::random_device device;
    std::uniform_int_distribution<std::uint32_t> draw;
    return extendDES(token, platform::WallClock::now(), draw(device));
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
