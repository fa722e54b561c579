#pragma once
// The OpenSSL functions the program calls, resolved from libcrypto when the
// first digest, cipher or code needs one. libcrypto is not linked: mapping and
// relocating it (its tables of methods fill hundreds of pages) cost every start
// a tenth of its page faults, and a start that shows the guide or the sign-in
// screen calls none of it. The headers give the types only.
#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/evp.h>

#include <string>

namespace platform {

struct CryptoLibrary {
    decltype(&EVP_EncodeBlock) encodeBlock = nullptr;
    decltype(&EVP_DecodeBlock) decodeBlock = nullptr;
    decltype(&EVP_Digest) digest = nullptr;
    decltype(&EVP_md5) md5 = nullptr;
    decltype(&EVP_sha1) sha1 = nullptr;
    decltype(&OPENSSL_buf2hexstr_ex) bufferToHex = nullptr;
    decltype(&OPENSSL_hexchar2int) hexDigitValue = nullptr;
    decltype(&OPENSSL_cleanse) cleanse = nullptr;
    // The service's cipher is single DES, which OpenSSL 3 keeps only in its
    // deprecated block functions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    decltype(&DES_set_key_unchecked) desSetKeyUnchecked = nullptr;
    decltype(&DES_ecb_encrypt) desEcbEncrypt = nullptr;
#pragma GCC diagnostic pop
    decltype(&EVP_CIPHER_CTX_new) cipherContextNew = nullptr;
    decltype(&EVP_CIPHER_CTX_free) cipherContextFree = nullptr;
    decltype(&EVP_CIPHER_CTX_ctrl) cipherContextControl = nullptr;
    decltype(&EVP_aes_256_gcm) aes256Gcm = nullptr;
    decltype(&EVP_EncryptInit_ex) encryptInit = nullptr;
    decltype(&EVP_EncryptUpdate) encryptUpdate = nullptr;
    decltype(&EVP_EncryptFinal_ex) encryptFinal = nullptr;
    decltype(&EVP_DecryptInit_ex) decryptInit = nullptr;
    decltype(&EVP_DecryptUpdate) decryptUpdate = nullptr;
    decltype(&EVP_DecryptFinal_ex) decryptFinal = nullptr;

    // The functions, loaded on the first call (from any thread) and kept for the
    // process; nullptr when libcrypto or one of them is missing, logged once
    // with the reason. Callers then fail as they do for a cipher that fails.
    static const CryptoLibrary* load();
};

} // namespace platform
