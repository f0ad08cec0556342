#include "NebrikCore/Sync/SyncAssetCrypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <memory>

namespace NebrikCore {

const char* SyncCryptoError::what() const noexcept
{
    switch (m_kind) {
    case Kind::incorrectParameterSize: return "Incorrect parameter size.";
    case Kind::authenticationFailure: return "Authentication failure.";
    case Kind::cryptoFailure: break;
    }
    return "The cryptographic library failed.";
}

namespace SyncAssetCrypto {

namespace {

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

[[noreturn]] void fail(SyncCryptoError::Kind kind)
{
    throw SyncCryptoError(kind);
}

const unsigned char* bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}
unsigned char* bytes(QByteArray& data)
{
    return reinterpret_cast<unsigned char*>(data.data());
}

// OpenSSL takes lengths as int; a larger asset cannot be sealed in one call.
void requireIntLength(qsizetype size)
{
    if (size > std::numeric_limits<int>::max() - nonceSize - tagSize)
        fail(SyncCryptoError::Kind::incorrectParameterSize);
}

// EVP reads 32 bytes of key whatever the buffer holds: check first.
void requireKey(const QByteArray& key)
{
    if (key.size() != keySize)
        fail(SyncCryptoError::Kind::incorrectParameterSize);
}

Context newContext(const QByteArray& key, const unsigned char* nonce, bool encrypt)
{
    Context context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context ||
        EVP_CipherInit_ex(context.get(), EVP_chacha20_poly1305(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_IVLEN, int(nonceSize), nullptr) != 1 ||
        EVP_CipherInit_ex(context.get(), nullptr, nullptr, bytes(key), nonce, encrypt ? 1 : 0) != 1)
        fail(SyncCryptoError::Kind::cryptoFailure);
    return context;
}

}  // namespace

QByteArray makeKey()
{
    QByteArray key(keySize, Qt::Uninitialized);
    if (RAND_bytes(bytes(key), int(keySize)) != 1) {
        OPENSSL_cleanse(key.data(), size_t(key.size()));
        fail(SyncCryptoError::Kind::cryptoFailure);
    }
    return key;
}

QByteArray seal(const QByteArray& plaintext, const QByteArray& key)
{
    return Detail::seal(plaintext, key, [](unsigned char* buffer, int size) { return RAND_bytes(buffer, size) == 1; });
}

QByteArray Detail::seal(const QByteArray& plaintext, const QByteArray& key, const RandomSource& random)
{
    requireKey(key);
    requireIntLength(plaintext.size());
    const qsizetype n = plaintext.size();
    QByteArray sealed(nonceSize + n + tagSize, '\0');
    unsigned char* out = bytes(sealed);
    // Never seal under a nonce the generator did not give: a repeated nonce
    // under one key gives the key stream away.
    if (!random(out, int(nonceSize)))
        fail(SyncCryptoError::Kind::cryptoFailure);
    const Context context = newContext(key, out, true);
    int written = 0;
    int finalWritten = 0;
    if ((n > 0 && EVP_EncryptUpdate(context.get(), out + nonceSize, &written, bytes(plaintext), int(n)) != 1) ||
        EVP_EncryptFinal_ex(context.get(), out + nonceSize + written, &finalWritten) != 1 ||
        written + finalWritten != n ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_GET_TAG, int(tagSize), out + nonceSize + n) != 1)
        fail(SyncCryptoError::Kind::cryptoFailure);
    return sealed;
}

QByteArray open(const QByteArray& sealed, const QByteArray& key)
{
    if (sealed.size() < nonceSize + tagSize)
        fail(SyncCryptoError::Kind::incorrectParameterSize);
    requireKey(key);
    requireIntLength(sealed.size() - nonceSize - tagSize);
    const qsizetype n = sealed.size() - nonceSize - tagSize;
    const unsigned char* in = bytes(sealed);
    const Context context = newContext(key, in, false);
    // The tag is only read, but OpenSSL's control call takes a writable buffer.
    QByteArray tag = sealed.sliced(nonceSize + n, tagSize);
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_AEAD_SET_TAG, int(tagSize), bytes(tag)) != 1)
        fail(SyncCryptoError::Kind::cryptoFailure);
    QByteArray plaintext(n, '\0');
    int written = 0;
    int finalWritten = 0;
    if (n > 0 && EVP_DecryptUpdate(context.get(), bytes(plaintext), &written, in + nonceSize, int(n)) != 1) {
        OPENSSL_cleanse(plaintext.data(), size_t(plaintext.size()));
        fail(SyncCryptoError::Kind::cryptoFailure);
    }
    // EVP has written the plaintext before it checks the tag: clear it on failure.
    if (EVP_DecryptFinal_ex(context.get(), bytes(plaintext) + written, &finalWritten) != 1 ||
        written + finalWritten != n) {
        OPENSSL_cleanse(plaintext.data(), size_t(plaintext.size()));
        fail(SyncCryptoError::Kind::authenticationFailure);
    }
    return plaintext;
}

}  // namespace SyncAssetCrypto

}  // namespace NebrikCore
