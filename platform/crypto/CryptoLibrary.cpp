/*
 * Fills one table of OpenSSL function pointers from libcrypto and hands out that table or null.
 * The Base64, hex, digest and DES code asks for it when it runs and turns a null into its own kind
 * of failure, so the log line written here is where the reason can be found.
 */
#include "platform/crypto/CryptoLibrary.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/SharedLibrary.h"

#include <mutex>

namespace platform {

const CryptoLibrary* CryptoLibrary::load()
{
    std::string error;
    const CryptoLibrary* library = SharedLibrary::loadOnce<CryptoLibrary>(
        "libcrypto.so.3",
        [](SharedLibrary& l, CryptoLibrary& f) {
            // One missing name refuses the whole table, so callers test the table pointer and not
            // each function.
            return l.bind(f.encodeBlock, "EVP_EncodeBlock") && l.bind(f.decodeBlock, "EVP_DecodeBlock")
                && l.bind(f.digest, "EVP_Digest") && l.bind(f.md5, "EVP_md5") && l.bind(f.sha1, "EVP_sha1")
                && l.bind(f.bufferToHex, "OPENSSL_buf2hexstr_ex")
                && l.bind(f.hexDigitValue, "OPENSSL_hexchar2int") && l.bind(f.cleanse, "OPENSSL_cleanse")
                && l.bind(f.desSetKeyUnchecked, "DES_set_key_unchecked")
                && l.bind(f.desEcbEncrypt, "DES_ecb_encrypt")
                && l.bind(f.cipherContextNew, "EVP_CIPHER_CTX_new")
                && l.bind(f.cipherContextFree, "EVP_CIPHER_CTX_free")
                && l.bind(f.cipherContextControl, "EVP_CIPHER_CTX_ctrl")
                && l.bind(f.aes256Gcm, "EVP_aes_256_gcm") && l.bind(f.encryptInit, "EVP_EncryptInit_ex")
                && l.bind(f.encryptUpdate, "EVP_EncryptUpdate")
                && l.bind(f.encryptFinal, "EVP_EncryptFinal_ex")
                && l.bind(f.decryptInit, "EVP_DecryptInit_ex") && l.bind(f.decryptUpdate, "EVP_DecryptUpdate")
                && l.bind(f.decryptFinal, "EVP_DecryptFinal_ex");
        },
        error);
    if (!library) {
        // Later callers may meet the same failure again; the flag keeps it to one log line, with
        // the error text of the caller that got here first.
        static std::once_flag logged;
        std::call_once(logged, [&] { Log::line("crypto: " + error); });
    }
    return library;
}

} // namespace platform
