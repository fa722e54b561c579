#include "platform/security/CredentialStore.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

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

struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

std::optional<Bytes> seal(const Bytes& key, const std::string& plain)
{
    Bytes out(kMagic.begin(), kMagic.end());
    Bytes nonce(kNonceSize);
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1)
        return std::nullopt;
    out.insert(out.end(), nonce.begin(), nonce.end());
    CipherContext c;
    int len = 0;
    if (!c.ctx || EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1
        || EVP_EncryptInit_ex(c.ctx, nullptr, nullptr, key.data(), nonce.data()) != 1
        || EVP_EncryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic.data()),
               static_cast<int>(kMagic.size()))
            != 1)
        return std::nullopt;
    Bytes cipher(plain.size() + 16);
    if (EVP_EncryptUpdate(c.ctx, cipher.data(), &len, reinterpret_cast<const unsigned char*>(plain.data()),
            static_cast<int>(plain.size()))
        != 1)
        return std::nullopt;
    int total = len;
    if (EVP_EncryptFinal_ex(c.ctx, cipher.data() + total, &len) != 1)
        return std::nullopt;
    total += len;
    cipher.resize(static_cast<size_t>(total));
    Bytes tag(kTagSize);
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag.data()) != 1)
        return std::nullopt;
    out.insert(out.end(), cipher.begin(), cipher.end());
    out.insert(out.end(), tag.begin(), tag.end());
    return out;
}

std::optional<std::string> unseal(const Bytes& key, const Bytes& sealed)
{
    if (sealed.size() < kMagic.size() + kNonceSize + kTagSize
        || !std::equal(kMagic.begin(), kMagic.end(), sealed.begin()))
        return std::nullopt;
    const unsigned char* nonce = sealed.data() + kMagic.size();
    const unsigned char* cipher = nonce + kNonceSize;
    size_t cipherSize = sealed.size() - kMagic.size() - kNonceSize - kTagSize;
    Bytes tag(cipher + cipherSize, cipher + cipherSize + kTagSize);
    CipherContext c;
    int len = 0;
    if (!c.ctx || EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) != 1
        || EVP_DecryptInit_ex(c.ctx, nullptr, nullptr, key.data(), nonce) != 1
        || EVP_DecryptUpdate(c.ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(kMagic.data()),
               static_cast<int>(kMagic.size()))
            != 1)
        return std::nullopt;
    std::string plain(cipherSize + 16, '\0');
    if (EVP_DecryptUpdate(
            c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &len, cipher, static_cast<int>(cipherSize))
        != 1)
        return std::nullopt;
    int total = len;
    if (EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1
        || EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + total, &len) != 1)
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
    const bool storeExists = FileSystem::exists(filePath());
    auto key = readFile(keyFilePath());
    if (key && key->size() == kKeySize) {
        key_ = std::move(*key);
    } else {
        if (keyExists && !setAside(keyFilePath(), "its key"))
            return;
        if (storeExists && !setAside(filePath(), "the values, which need the old key"))
            return;
        Bytes fresh(kKeySize);
        if (RAND_bytes(fresh.data(), static_cast<int>(fresh.size())) != 1
            || !writeFileOwnerOnly(keyFilePath(), fresh)) {
            Log::line("credential store: cannot create its key");
            return;
        }
        key_ = std::move(fresh);
        return;
    }

    auto sealed = readFile(filePath());
    if (!sealed) {
        if (storeExists && !setAside(filePath(), "the values"))
            key_.clear();
        return;
    }
    auto plain = unseal(key_, *sealed);
    auto parsed = plain ? parseJsonText(*plain).value_or(Json()) : Json();
    if (!parsed.is_object()) {
        if (!setAside(filePath(), "the values"))
            key_.clear(); // nothing may be written over it
        return;
    }
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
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
    if (key_.size() != kKeySize)
        return false;
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [key, value] : values_)
        object[key] = value;
    auto sealed = seal(key_, object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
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
