/*
 * Computes MD5 and SHA-1 with one helper, which is told the algorithm by a pointer to a table
 * member. A missing library or a failed digest throws, where the neighbouring wrappers return an
 * empty result.
 */
#include "platform/crypto/Digest.h"

#include "platform/crypto/CryptoLibrary.h"

#include <stdexcept>

namespace platform {

namespace {

// `method` picks the digest from the library's functions.
std::string digest(decltype(CryptoLibrary::md5) CryptoLibrary::*method, std::string_view data)
{
    const CryptoLibrary* crypto = CryptoLibrary::load();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The null test must come first, as the rest reads the table.
    if (!crypto || crypto->digest(data.data(), data.size(), out, &length, (crypto->*method)(), nullptr) != 1)
        throw std::runtime_error("message digest failed");
    return std::string(reinterpret_cast<const char*>(out), length);
}

} // namespace

std::string Digest::md5(std::string_view data)
{
    return digest(&CryptoLibrary::md5, data);
}

std::string Digest::sha1(std::string_view data)
{
    return digest(&CryptoLibrary::sha1, data);
}

} // namespace platform
