#pragma once
// Reads the envelope every terminal and user-centre command carries: "commandtype",
// "origin" and "extend", which deciphers with the envelope key to
// "token,yyyyMMddHHmmss,number" padded with blanks to whole 8-byte blocks. The
// stand-in service and the fake servers of the tests read commands with it, so
// both refuse the same envelopes.
#include "platform/net/URLEncoding.h"

#include <optional>
#include <string>
#include <vector>

namespace hs {

struct Envelope {
    std::string commandtype;
    std::string extend; // as sent
    std::string deciphered; // "extend" deciphered, padding kept: one text however "extend" was spelled
    std::optional<std::string> token; // nothing when "extend" did not decipher
    std::string time; // "yyyyMMddHHmmss" as the client's local time
    std::string number;
    std::vector<std::string> problems; // empty when the envelope is sound

    bool ok() const { return problems.empty(); }
    std::string describeProblems() const; // "; "-joined
};

class EnvelopeReader {
public:
    // How far the envelope's time may stand from the reader's clock, in seconds.
    static constexpr double kClockTolerance = 300;

    // `userCentre`: a "token" field, when sent, must equal the token inside "extend".
    static Envelope read(const platform::FormFields& fields, bool userCentre);
};

} // namespace hs
