#include "platform/crypto/Digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace platform {

namespace {

std::string digest(const EVP_MD* md, std::string_view data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), out, &length, md, nullptr) != 1)
        throw std::runtime_error("message digest failed");
    return std::string(reinterpret_cast<const char*>(out), length);
}

} // namespace

std::string Digest::md5(std::string_view data)
{
    return digest(EVP_md5(), data);
}

std::string Digest::sha1(std::string_view data)
{
    return digest(EVP_sha1(), data);
}

} // namespace platform
