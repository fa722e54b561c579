/*
 * Keeps a map of strings in memory and mirrors it to one encrypted file. Public calls that use the
 * values take mutex_ and run ensureLoaded() first, which reads key and store on first use, after
 * reload() or when the home has changed. Changes go through save(), which turns the whole map into
 * JSON, seals it and replaces the file. An empty key_ is the shared sign that writing is barred:
 * ensureLoaded() leaves it empty when an old file could not be read or moved, and save() then
 * refuses.
 */
#include "platform/security/CredentialStore.h"

#include "platform/crypto/CryptoLibrary.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <sys/random.h>

namespace platform {

namespace {

// A sealed file is the magic (5 bytes), the nonce (12), the ciphertext and the tag (16), in that
// order, so 10 bytes of JSON make 43 bytes. With another size or magic, existing files would fail
// unseal() and be moved aside.
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
const std::string kMagic = "HSCS1";

using Bytes = std::vector<unsigned char>;

std::optional<Bytes> readFile(const std::string& path)
{
    auto bytes = FileSystem::readFile(path);
    if (!bytes)
        return std::nullopt;
    return Bytes(bytes->begin(), bytes->end());
}

bool writeFileOwnerOnly(const std::string& path, const Bytes& bytes)
{
    return FileSystem::writeAtomically(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0600);
}

// Keys and nonces come from the kernel's generator, the one OpenSSL seeds its own
// from: asking OpenSSL would start its whole random machinery (providers, their
// configuration, a DRBG) at the first start of the program, for 32 bytes.
bool fillRandom(unsigned char* out, std::size_t size)
{
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so it is
    // repeated until the buffer is full. After false the buffer may be partly filled and must not
    // be used.
    while (size > 0) {
        const ssize_t got = getrandom(out, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out += got;
        size -= std::size_t(got);
    }
    return true;
}

// Frees the cipher context on every return path of seal() and unseal(). ctx can be null, so both
// check it before use.
struct CipherContext {
    explicit CipherContext(const CryptoLibrary& library) : crypto(library) { }
    ~CipherContext()
    {
        if (ctx)
            crypto.cipherContextFree(ctx);
    }
    // Must stay declared before ctx, whose initialiser calls through it: members are initialised
    // in declaration order.
    const CryptoLibrary& crypto;
    EVP_CIPHER_CTX* ctx = crypto.cipherContextNew();
};

// The key must hold kKeySize bytes, since its length is not checked here; save() does that. Each
// call draws a fresh nonce, because GCM loses its protection when a nonce repeats under the same
// key.
std::optional<Bytes> seal(const CryptoLibrary& crypto, const Bytes& key, const std::string& plain)
{
    Bytes out(kMagic.begin(), kMagic.end());
    Bytes nonce(kNonceSize);
    if (!fillRandom(nonce.data(), nonce.size()))
        return std::nullopt;
    out.insert(out.end(), nonce.begin(), nonce.end());
    CipherContext c(crypto);
    int len = 0;
    // The cipher is chosen first, then the nonce length, and only then are key and nonce given, as
    // the length must be known before the nonce is read. The update without an output buffer feeds
    // the magic in as authenticated but unencrypted data.
    if (!c.ctx || crypto.encryptInit(c.ctx, crypto.aes256Gcm(), nullptr, nullptr, nullptr) != 1
        || crypto.cipherContextControl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr)
            != 1
        || crypto.encryptInit(c.ctx, nullptr, nullptr, key.data(), nonce.data()) != 1
        || crypto.encryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic.data()),
               static_cast<int>(kMagic.size()))
            != 1)
        return std::nullopt;
    // GCM output is as long as its input; the 16 spare bytes leave room for a block and are cut
    // off by the resize below.
    Bytes cipher(plain.size() + 16);
    if (crypto.encryptUpdate(c.ctx, cipher.data(), &len, reinterpret_cast<const unsigned char*>(plain.data()),
            static_cast<int>(plain.size()))
        != 1)
        return std::nullopt;
    int total = len;
    if (crypto.encryptFinal(c.ctx, cipher.data() + total, &len) != 1)
        return std::nullopt;
    total += len;
    cipher.resize(static_cast<size_t>(total));
    Bytes tag(kTagSize);
    if (crypto.cipherContextControl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag.data()) != 1)
        return std::nullopt;
    out.insert(out.end(), cipher.begin(), cipher.end());
    out.insert(out.end(), tag.begin(), tag.end());
    return out;
}

// Returns the text only if the tag matches, so a wrong key or a changed byte gives nullopt rather
// than garbage.
std::optional<std::string> unseal(const CryptoLibrary& crypto, const Bytes& key, const Bytes& sealed)
{
    // At least 5 + 12 + 16 = 33 bytes are needed; without this check the subtraction for
    // cipherSize could wrap around.
    if (sealed.size() < kMagic.size() + kNonceSize + kTagSize
        || !std::equal(kMagic.begin(), kMagic.end(), sealed.begin()))
        return std::nullopt;
    const unsigned char* nonce = sealed.data() + kMagic.size();
    const unsigned char* cipher = nonce + kNonceSize;
    size_t cipherSize = sealed.size() - kMagic.size() - kNonceSize - kTagSize;
    Bytes tag(cipher + cipherSize, cipher + cipherSize + kTagSize);
    CipherContext c(crypto);
    int len = 0;
    if (!c.ctx || crypto.decryptInit(c.ctx, crypto.aes256Gcm(), nullptr, nullptr, nullptr) != 1
        || crypto.cipherContextControl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr)
            != 1
        || crypto.decryptInit(c.ctx, nullptr, nullptr, key.data(), nonce) != 1
        || crypto.decryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic.data()),
               static_cast<int>(kMagic.size()))
            != 1)
        return std::nullopt;
    std::string plain(cipherSize + 16, '\0');
    if (crypto.decryptUpdate(
            c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, cipher, static_cast<int>(cipherSize))
        != 1)
        return std::nullopt;
    int total = len;
    // The tag has to be set before decryptFinal, which does the comparison. Until that succeeds,
    // the bytes in plain are unverified.
    if (crypto.cipherContextControl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1
        || crypto.decryptFinal(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &len) != 1)
        return std::nullopt;
    total += len;
    plain.resize(static_cast<size_t>(total));
    return plain;
}

} // namespace

CredentialStore& CredentialStore::standard()
{
    static CredentialStore store;
    return store;
}

std::string CredentialStore::filePath() const
{
    return AppPaths::home() + "/Library/credentials.store";
}

std::string CredentialStore::keyFilePath() const
{
    return AppPaths::home() + "/Library/credentials.key";
}

// The caller holds mutex_. Whatever the outcome, loaded_ is set, so a failed load is not tried
// again until reload() or a change of home.
void CredentialStore::ensureLoaded() const
{
    std::string home = AppPaths::home();
    if (loaded_ && home == loadedHome_)
        return;
    loaded_ = true;
    loadedHome_ = home;
    values_.clear();
    key_.clear();

    // Neither file is ever overwritten while it may still hold the secrets: one that
    // cannot be used is moved aside (and logged) before a fresh one takes its place.
    const bool keyExists = FileSystem::exists(keyFilePath());
    // Noted before reading, to tell a missing file (a normal first start) from one that is there
    // but unreadable.
    const bool storeExists = FileSystem::exists(filePath());
    auto key = readFile(keyFilePath());
    if (key && key->size() == kKeySize) {
        key_ = std::move(*key);
    } else {
        if (keyExists && !setAside(keyFilePath(), "its key"))
            return;
        // Values sealed under the old key cannot be opened with a new one, so the store leaves
        // together with its key. If it cannot be moved, key_ stays empty and save() writes
        // nothing.
        if (storeExists && !setAside(filePath(), "the values, which need the old key"))
            return;
        Bytes fresh(kKeySize);
        if (!fillRandom(fresh.data(), fresh.size()) || !writeFileOwnerOnly(keyFilePath(), fresh)) {
            Log::line("credential store: cannot create its key");
            return;
        }
        key_ = std::move(fresh);
        return;
    }

    auto sealed = readFile(filePath());
    // A good key without a store file is simply an empty store; the first save() creates the file.
    if (!sealed) {
        if (storeExists && !setAside(filePath(), "the values"))
            key_.clear();
        return;
    }
    const CryptoLibrary* crypto = CryptoLibrary::load();
    if (!crypto) {
        key_.clear(); // the values stay unread where they are; nothing is written over them
        return;
    }
    auto plain = unseal(*crypto, key_, *sealed);
    // A failed unseal, malformed JSON and JSON that is not an object all end up in the same
    // branch, because a default Json is null.
    auto parsed = plain ? parseJsonText(*plain).value_or(Json()) : Json();
    if (!parsed.is_object()) {
        if (!setAside(filePath(), "the values"))
            key_.clear(); // nothing may be written over it
        return;
    }
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        // Entries that are not strings are skipped, and so are missing from the next save().
        if (it.value().is_string())
            values_[it.key()] = it.value().get<std::string>();
    }
}

bool CredentialStore::setAside(const std::string& path, const std::string& what) const
{
    std::string kept = FileSystem::keepAside(path);
    if (kept.empty()) {
        Log::line("credential store: " + what + " cannot be read or moved aside; nothing is stored");
        return false;
    }
    Log::line("credential store: " + what + " cannot be read; kept as " + kept + ", starting afresh");
    return true;
}

bool CredentialStore::save() const
{
    const CryptoLibrary* crypto = CryptoLibrary::load();
    if (!crypto || key_.size() != kKeySize)
        return false;
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : values_)
        object[key] = value;
    // With the replace handler, invalid UTF-8 in a value becomes U+FFFD instead of making dump()
    // throw; such a value reads back changed after a reload.
    auto sealed = seal(*crypto, key_, object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    return sealed && writeFileOwnerOnly(filePath(), *sealed);
}

std::optional<std::string> CredentialStore::valueForKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

bool CredentialStore::hasKey(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    return values_.count(key) != 0;
}

// The value is in memory even when false is returned; it is then merely not on disk.
bool CredentialStore::setValue(const std::string& key, const std::string& value)
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    values_[key] = value;
    return save();
}

bool CredentialStore::removeValueForKey(const std::string& key)
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    // An absent key counts as success and causes no write.
    if (values_.erase(key) == 0)
        return true;
    return save();
}

std::vector<std::string> CredentialStore::keys() const
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    std::vector<std::string> result;
    for (const auto& entry : values_)
        result.push_back(entry.first);
    return result;
}

void CredentialStore::reload()
{
    std::lock_guard lock(mutex_);
    // Only marks the contents as stale; the next call that needs them reads the files.
    loaded_ = false;
}

void CredentialStore::resetAll()
{
    std::lock_guard lock(mutex_);
    ensureLoaded();
    values_.clear();
    FileSystem::remove(filePath());
}

} // namespace platform
