#pragma once
// Sealing of a clip's sync asset under a per-asset random key, with
// ChaCha20-Poly1305 (RFC 8439) and no additional data. Sealed form: a 12-byte
// random nonce, fresh for every sealing, the ciphertext (as long as the
// plaintext), then the 16-byte tag, so always 28 bytes longer than the
// plaintext. Keys are 32 bytes; the caller keeps them (the record's assetKey).
//
// Built over OpenSSL's libcrypto in a library of its own (NebrikCoreSyncCrypto),
// so that programs that never sync, Stikto among them, do not map libcrypto.
// Stateless; any thread.
#include <QByteArray>
#include <exception>
#include <functional>

namespace NebrikCore {

class SyncCryptoError : public std::exception {
public:
    enum class Kind {
        // Sealed data shorter than 28 bytes, or a key that is not 32 bytes.
        incorrectParameterSize,
        // A wrong key, or sealed data altered in any byte.
        authenticationFailure,
        // The secure random generator or the cipher itself failed.
        cryptoFailure,
    };
    explicit SyncCryptoError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char* what() const noexcept override;

private:
    Kind m_kind;
};

namespace SyncAssetCrypto {

inline constexpr qsizetype keySize = 32;
inline constexpr qsizetype nonceSize = 12;
inline constexpr qsizetype tagSize = 16;

// 32 bytes from the secure random generator. Throws SyncCryptoError
// (cryptoFailure) when the generator fails, rather than return a weak key.
QByteArray makeKey();
// Throws SyncCryptoError: incorrectParameterSize for a key that is not 32
// bytes, cryptoFailure when no random nonce can be drawn.
QByteArray seal(const QByteArray& plaintext, const QByteArray& key);
// Throws SyncCryptoError: incorrectParameterSize for fewer than 28 bytes (before
// the key is looked at) or a key that is not 32 bytes, authenticationFailure
// when the tag does not verify; no plaintext leaves then.
QByteArray open(const QByteArray& sealed, const QByteArray& key);

namespace Detail {
// Fills the buffer with random bytes; false when it cannot.
using RandomSource = std::function<bool(unsigned char* buffer, int size)>;
// seal() with the nonce drawn from `random`, for tests of a failing generator.
QByteArray seal(const QByteArray& plaintext, const QByteArray& key, const RandomSource& random);
}  // namespace Detail

}  // namespace SyncAssetCrypto

}  // namespace NebrikCore
