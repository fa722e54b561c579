#pragma once
// What the service keeps secret at rest: password hashes (PBKDF2-HMAC-SHA256 with
// a salt of their own) and the few secrets the protocol must hand back later (the
// user centre's copy of a service password, an internet account's password
// digest), sealed with AES-256-GCM under a key file of the data folder (mode 0600).
#include <atomic>
#include <optional>
#include <string>

namespace hs::service {

class ServiceSecrets {
public:
    // Reads the key file, creating it on first use; false when it cannot.
    bool load(const std::string& keyFile, std::string& error);

    static std::string randomHex(size_t bytes);
    // SHA-256 of a random token the service handed out (hexadecimal): what it keeps
    // of a token that must prove itself later, so the stored table proves nothing.
    static std::string tokenDigest(const std::string& token);
    // "salt$hash" of the text.
    static std::string hashPassword(const std::string& text);
    static bool checkPassword(const std::string& stored, const std::string& text);
    // Password hashes computed by checkPassword so far (tests tell the work done).
    static long checksRun();

    std::string seal(const std::string& plain) const;
    std::optional<std::string> open(const std::string& sealed) const;

private:
    std::string key_;
};

} // namespace hs::service
