// Sealing and opening sync assets, and the content policy's constants.
#include "NebrikCore/Sync/SyncAssetCrypto.h"
#include "NebrikCore/Sync/SyncContentPolicy.h"
#include "TestSupport/TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

namespace Crypto = SyncAssetCrypto;
using Kind = SyncCryptoError::Kind;

// The kind of error the call throws; none when it returns.
template <typename Call>
std::optional<Kind> errorOf(Call call)
{
    try {
        call();
    } catch (const SyncCryptoError& error) {
        return error.kind();
    }
    return std::nullopt;
}

TEST(SyncAssetCrypto, KeysAreFreshAndThirtyTwoBytes)
{
    const QByteArray a = Crypto::makeKey();
    const QByteArray b = Crypto::makeKey();
    EXPECT_EQ(a.size(), 32);
    EXPECT_EQ(b.size(), 32);
    EXPECT_NE(a, b);
}

TEST(SyncAssetCrypto, SealedFormRoundTrips)
{
    const QByteArray key = Crypto::makeKey();
    const QByteArray empty = Crypto::seal(QByteArray(), key);
    EXPECT_EQ(empty.size(), 28);
    EXPECT_EQ(Crypto::open(empty, key), QByteArray());

    const QByteArray plaintext = QByteArray("a clip's asset\0with a zero", 26).repeated(1000);
    const QByteArray first = Crypto::seal(plaintext, key);
    const QByteArray second = Crypto::seal(plaintext, key);
    EXPECT_EQ(first.size(), plaintext.size() + 28);
    EXPECT_NE(first, second);
    EXPECT_NE(first.left(12), second.left(12));
    EXPECT_EQ(Crypto::open(first, key), plaintext);
    EXPECT_EQ(Crypto::open(second, key), plaintext);
}

// The test vector of RFC 8439, section 2.8.2, without its additional data:
// the ciphertext does not depend on it, only the tag does.
TEST(SyncAssetCrypto, CiphertextIsChaCha20OfRfc8439)
{
    const QByteArray key = QByteArray::fromHex("808182838485868788898a8b8c8d8e8f909192939495969798999a9b9c9d9e9f");
    const QByteArray nonce = QByteArray::fromHex("070000004041424344454647");
    const QByteArray plaintext("Ladies and Gentlemen of the class of '99: If I could offer you only one tip for "
                               "the future, sunscreen would be it.");
    const QByteArray sealed = Crypto::Detail::seal(plaintext, key, [&](unsigned char* buffer, int size) {
        std::memcpy(buffer, nonce.constData(), size_t(size));
        return true;
    });
    EXPECT_EQ(sealed.left(12), nonce);
    EXPECT_EQ(sealed.mid(12, 16).toHex(), "d31a8d34648e60db7b86afbc53ef7ec2");
    EXPECT_EQ(Crypto::open(sealed, key), plaintext);
}

TEST(SyncAssetCrypto, ParameterSizes)
{
    const QByteArray key = Crypto::makeKey();
    EXPECT_EQ(errorOf([&] { Crypto::open(QByteArray(27, 'x'), key); }), Kind::incorrectParameterSize);
    // The length is checked before the key.
    EXPECT_EQ(errorOf([&] { Crypto::open(QByteArray(27, 'x'), QByteArray(3, 'k')); }), Kind::incorrectParameterSize);
    EXPECT_EQ(errorOf([&] { Crypto::open(QByteArray(28, 'x'), key); }), Kind::authenticationFailure);
    for (const qsizetype size : {0, 16, 31, 33, 64}) {
        const QByteArray wrong(size, 'k');
        EXPECT_EQ(errorOf([&] { Crypto::seal("data", wrong); }), Kind::incorrectParameterSize) << size;
        EXPECT_EQ(errorOf([&] { Crypto::open(Crypto::seal("data", key), wrong); }), Kind::incorrectParameterSize)
            << size;
    }
    EXPECT_STREQ(SyncCryptoError(Kind::incorrectParameterSize).what(), "Incorrect parameter size.");
    EXPECT_STREQ(SyncCryptoError(Kind::authenticationFailure).what(), "Authentication failure.");
}

TEST(SyncAssetCrypto, AnyAlteredBitOrAnotherKeyFailsAuthentication)
{
    const QByteArray key = Crypto::makeKey();
    const QByteArray sealed = Crypto::seal("secret text", key);
    // Nonce, ciphertext and tag: the first and last bit of each.
    for (const qsizetype byte :
         {qsizetype(0), qsizetype(11), qsizetype(12), qsizetype(22), qsizetype(23), sealed.size() - 1}) {
        for (const int bit : {0, 7}) {
            QByteArray altered = sealed;
            altered[byte] = char(altered[byte] ^ (1 << bit));
            EXPECT_EQ(errorOf([&] { Crypto::open(altered, key); }), Kind::authenticationFailure) << byte << ":" << bit;
        }
    }
    EXPECT_EQ(errorOf([&] { Crypto::open(sealed, Crypto::makeKey()); }), Kind::authenticationFailure);
    EXPECT_EQ(errorOf([&] { Crypto::open(sealed.left(sealed.size() - 1), key); }), Kind::authenticationFailure);
    EXPECT_EQ(errorOf([&] { Crypto::open(sealed + 'x', key); }), Kind::authenticationFailure);
}

TEST(SyncAssetCrypto, AFailingRandomGeneratorFailsTheSeal)
{
    bool asked = false;
    const auto failing = [&](unsigned char*, int size) {
        asked = size == 12;
        return false;
    };
    EXPECT_EQ(errorOf([&] { Crypto::Detail::seal("data", Crypto::makeKey(), failing); }), Kind::cryptoFailure);
    EXPECT_TRUE(asked);
}

TEST(SyncContentPolicy, BudgetsAndPackedKinds)
{
    EXPECT_EQ(SyncContentPolicy::repsBudgetBytes, 600000);
    EXPECT_EQ(SyncContentPolicy::thumbBudgetBytes, 600000);
    EXPECT_EQ(SyncContentPolicy::defaultAssetThresholdBytes, 20971520);
    for (const char16_t* kind : {u"text", u"richText", u"html", u"link", u"color"})
        EXPECT_TRUE(SyncContentPolicy::packsReps(kind));
    for (const char16_t* kind : {u"image", u"fileURL", u"other", u"Text", u"", u"richtext", u"text "})
        EXPECT_FALSE(SyncContentPolicy::packsReps(kind));
}

}  // namespace
