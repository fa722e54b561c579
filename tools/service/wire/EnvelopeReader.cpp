/*
 * Turns the form fields of one command into an Envelope, collecting problems rather than stopping
 * at the first. The extend text is deciphered, stripped of its padding and split into token, time
 * and number, and the parts are then checked. When a step that later ones depend on fails, reading
 * ends early with the token unset, so callers should look at ok() before using the parts.
 */
#include "wire/EnvelopeReader.h"

#include "core/ServerConfig.h"
#include "platform/crypto/Des.h"
#include "platform/crypto/Hex.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/WallClock.h"

#include <cstdlib>

#include <unicode/ustring.h>

namespace hs {

namespace {

bool allDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A missing field and an empty one both come back empty; read uses count where the difference
// matters.
std::string field(const platform::FormFields& fields, const char* name)
{
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

// Seconds between a "yyyyMMddHHmmss" local time and the wall clock's now; nothing
// when it is no time.
std::optional<double> secondsFromNow(const std::string& stamp)
{
    if (stamp.size() != 14 || !allDigits(stamp))
        return std::nullopt;
    const auto when = platform::DateFormat::parse(stamp, "yyyyMMddHHmmss", "en_US_POSIX");
    if (!when)
        return std::nullopt;
    // Positive when the stamp is ahead of the clock, negative when it is behind.
    return *when - platform::WallClock::now();
}

bool isUtf8(const std::string& bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // Without an output buffer ICU only measures, so valid non-empty text ends in the overflow
    // status and malformed bytes in a different error.
    u_strFromUTF8(nullptr, 0, &length, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

// "extend" deciphered as the clients encipher it (DES-ECB under the envelope key,
// its first 8 bytes, hexadecimal). The client's own decipher logs every call,
// which a server answering every command cannot afford.
std::optional<std::string> decipher(const std::string& cipherHex)
{
    std::string key = ServerConfig::entry(ServerConfig::kExtendDESKey).substr(0, platform::Des::kBlockSize);
    const auto bytes = platform::Hex::decode(cipherHex);
    if (key.empty() || !bytes)
        return std::nullopt;
    // A key shorter than a block is filled up with zero bytes. The empty test has to come before
    // this, as the fill would hide a missing key.
    key.resize(platform::Des::kBlockSize, '\0');
    auto plain = platform::Des::ecbDecrypt(key, *bytes);
    if (!plain || !isUtf8(*plain))
        return std::nullopt;
    return plain;
}

} // namespace

std::string Envelope::describeProblems() const
{
    std::string text;
    for (const auto& problem : problems)
        text += (text.empty() ? "" : "; ") + problem;
    return text;
}

Envelope EnvelopeReader::read(const platform::FormFields& fields, bool userCentre)
{
    Envelope envelope;
    envelope.commandtype = field(fields, "commandtype");
    envelope.extend = field(fields, "extend");
    auto& problems = envelope.problems;

    if (envelope.commandtype.empty())
        problems.push_back("no commandtype");
    if (field(fields, "origin") != ServerConfig::entry(ServerConfig::kRequestOrigin))
        problems.push_back("origin is \"" + field(fields, "origin") + "\"");
    if (!fields.count("extend")) {
        problems.push_back("no extend");
        return envelope;
    }
    const std::optional<std::string> plain = decipher(envelope.extend);
    if (!plain) {
        problems.push_back("extend does not decipher");
        return envelope;
    }
    envelope.deciphered = *plain;
    // The text is blank-padded to whole 8-byte blocks, never by a whole block.
    std::string text = *plain;
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // A text of 20 bytes needs (8 - 4) % 8 = 4 blanks; one of 24 needs none, which the outer % 8
    // turns from 8 into 0.
    if (plain->size() % 8 != 0 || plain->size() - text.size() != (8 - text.size() % 8) % 8)
        problems.push_back("extend padding is wrong");
    const size_t lastComma = text.rfind(',');
    // Splitting from the right lets the token hold commas: "a,b,time,7" gives the token "a,b". A
    // comma at position 0 is ruled out first, because lastComma - 1 would wrap round and find it
    // again.
    const size_t timeComma = lastComma == std::string::npos || lastComma == 0
        ? std::string::npos
        : text.rfind(',', lastComma - 1);
    if (timeComma == std::string::npos) {
        problems.push_back("extend is not token,time,number");
        return envelope;
    }
    envelope.token = text.substr(0, timeComma);
    envelope.time = text.substr(timeComma + 1, lastComma - timeComma - 1);
    envelope.number = text.substr(lastComma + 1);
    const auto offset = secondsFromNow(envelope.time);
    if (!offset)
        problems.push_back("extend time \"" + envelope.time + "\" is no yyyyMMddHHmmss time");
    else if (*offset > kClockTolerance || *offset < -kClockTolerance)
        problems.push_back("extend time \"" + envelope.time + "\" is not the local time now");
    const std::string& number = envelope.number;
    // Plain decimal from 0 to 999998: "0" passes, "007" and "999999" don't. The length test comes
    // before atol, so the conversion can't overflow.
    if (!allDigits(number) || number.size() > 6 || (number.size() > 1 && number[0] == '0')
        || std::atol(number.c_str()) > 999998)
        problems.push_back("extend number \"" + number + "\" is out of range");
    // The token is set by now, since each failure to decipher or split has already returned.
    if (userCentre && fields.count("token") && field(fields, "token") != *envelope.token)
        problems.push_back("token field differs from the extend token");
    return envelope;
}

} // namespace hs
