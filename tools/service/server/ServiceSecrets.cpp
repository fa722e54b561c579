/*
 * Derives and checks salted password hashes, digests tokens, and encrypts short texts under one
 * key held in memory. The password and token functions are static and need no key, while seal and
 * open both use key_, so load must succeed before either is called. Binary values leave here as
 * hexadecimal text, and open undoes exactly the layout that seal writes.
 */
#include "server/ServiceSecrets.h"

#include "platform/crypto/Hex.h"
#include "platform/foundation/FileSystem.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace hs::service {

namespace {

// Stored hashes do not record this count, so changing it makes every existing password hash fail
// its check.
constexpr int kIterations = 20000;
constexpr size_t kKeyBytes = 32;
constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;

// The salt goes in as the characters given, not decoded from hexadecimal; hashing and checking
// must both pass it in that form.
std::string pbkdf2(const std::string& salt, const std::string& text)
{
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()),
        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), kIterations,
        EVP_sha256(), sizeof out, out);
    return platform::Hex::encode(std::string(reinterpret_cast<char*>(out), sizeof out));
}

using Cipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

// The text is twice as long as `bytes`: 16 bytes give 32 digits.
std::string ServiceSecrets::randomHex(size_t bytes)
{
    std::string raw(bytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(raw.size()));
    return platform::Hex::encode(raw);
}

std::string ServiceSecrets::tokenDigest(const std::string& token)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(token.data(), token.size(), out, &length, EVP_sha256(), nullptr);
    return platform::Hex::encode(std::string(reinterpret_cast<char*>(out), length));
}

std::string ServiceSecrets::hashPassword(const std::string& text)
{
    const std::string salt = randomHex(16);
    return salt + "$" + pbkdf2(salt, text);
}

namespace {
std::atomic<long> passwordChecks{0};
}

long ServiceSecrets::checksRun()
{
    return passwordChecks;
}

// Recomputes the hash with the stored salt and compares the hexadecimal texts. A value from
// hashPassword has 32 salt digits, "$" at index 32 and 64 hash digits. Without a "$" it is refused
// before any hashing, and not counted.
bool ServiceSecrets::checkPassword(const std::string& stored, const std::string& text)
{
    const size_t dollar = stored.find('$');
    if (dollar == std::string::npos)
        return false;
    ++passwordChecks;
    const std::string expected = stored.substr(dollar + 1);
    const std::string actual = pbkdf2(stored.substr(0, dollar), text);
    // CRYPTO_memcmp takes the same time wherever the texts differ; it needs equal lengths, hence
    // the size test first.
    return expected.size() == actual.size()
        && CRYPTO_memcmp(expected.data(), actual.data(), actual.size()) == 0;
}

bool ServiceSecrets::load(const std::string& keyFile, std::string& error)
{
    if (auto existing = platform::FileSystem::readFile(keyFile)) {
        auto key = platform::Hex::decode(*existing);
        // A damaged key is reported rather than replaced, because a new key could not open what
        // the old one sealed.
        if (!key || key->size() != kKeyBytes) {
            error = "the key file " + keyFile + " is damaged";
            return false;
        }
        key_ = *key;
        return true;
    }
    const std::string hex = randomHex(kKeyBytes);
    if (!platform::FileSystem::writeAtomically(keyFile, hex, 0600)) {
        error = "cannot write the key file " + keyFile;
        return false;
    }
    // Set only once the file is written, so nothing is sealed under a key that a restart would
    // lose.
    key_ = *platform::Hex::decode(hex);
    return true;
}

std::string ServiceSecrets::seal(const std::string& plain) const
{
    // GCM must not repeat a nonce under one key, so each call draws a new one; sealing the same
    // text twice gives different results.
    std::string nonce(kNonceBytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), static_cast<int>(nonce.size()));
    Cipher ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string out(plain.size(), '\0');
    int length = 0;
    std::string tag(kTagBytes, '\0');
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
        reinterpret_cast<const unsigned char*>(key_.data()),
        reinterpret_cast<const unsigned char*>(nonce.data()));
    EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length,
        reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    // GCM adds no padding, so this writes no further bytes, but the tag can be read only after it.
    EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + length, &length);
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data());
    // Nonce, tag, then ciphertext: 5 bytes of text become 12 + 16 + 5 = 33 bytes, or 66 digits.
    return platform::Hex::encode(nonce + tag + out);
}

std::optional<std::string> ServiceSecrets::open(const std::string& sealed) const
{
    auto raw = platform::Hex::decode(sealed);
    // Exactly 28 bytes is valid: it is a sealed empty text.
    if (!raw || raw->size() < kNonceBytes + kTagBytes)
        return std::nullopt;
    const std::string nonce = raw->substr(0, kNonceBytes);
    std::string tag = raw->substr(kNonceBytes, kTagBytes);
    const std::string data = raw->substr(kNonceBytes + kTagBytes);
    Cipher ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    std::string out(data.size(), '\0');
    int length = 0;
    EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr,
        reinterpret_cast<const unsigned char*>(key_.data()),
        reinterpret_cast<const unsigned char*>(nonce.data()));
    EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length,
        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data());
    // The tag is verified here, so `out` must not be used before this succeeds; a wrong key or
    // altered data gives nothing.
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + length, &length) != 1)
        return std::nullopt;
    return out;
}

} // namespace hs::service
