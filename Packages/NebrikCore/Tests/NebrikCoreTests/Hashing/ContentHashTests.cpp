#include "NebrikCore/Hashing/ContentHash.h"

#include "TestSupport/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace NebrikCore;

namespace {

// The reference digest of the exact bytes, from the system's sha256sum.
QString sha256sum(const QByteArray& bytes)
{
    const auto result = TestSupport::run(QStringLiteral("sha256sum"), {}, 10000, bytes);
    EXPECT_EQ(result.exitCode, 0);
    return QString::fromLatin1(result.out.left(64));
}

TEST(ContentHashTests, KnownVectorMatchesSha256sum)
{
    const QString expected = QStringLiteral("ef4618f06886dccb6a5beddeafa9756d3728065cbd153165441298b539d0a9e7");
    EXPECT_EQ(ContentHash::text(u"abc"), expected);
    EXPECT_EQ(sha256sum("text\nabc"), expected);
    EXPECT_EQ(ContentHash::text(u""), sha256sum("text\n"));
    EXPECT_EQ(ContentHash::text(u" \r\n\t"), sha256sum("text\n"));
    EXPECT_EQ(ContentHash::image({}), sha256sum("image\n"));
    EXPECT_EQ(ContentHash::representations({}), sha256sum("reps\n"));
    EXPECT_EQ(ContentHash::fileURLs({}), sha256sum("file\n"));
    EXPECT_EQ(ContentHash::fileURLs({"/b", "/a"}), sha256sum("file\n/a\n/b"));
    EXPECT_EQ(ContentHash::representations({{"public.b", "2\n"}, {"public.a", "1"}}),
              sha256sum("reps\npublic.a\n1\npublic.b\n2\n\n"));
}

TEST(ContentHashTests, TextIsHashedInItsCanonicalForm)
{
    const QString lf = ContentHash::text(u"one\ntwo\nthree");
    EXPECT_EQ(ContentHash::text(u"one\r\ntwo\r\nthree"), lf);
    EXPECT_EQ(ContentHash::text(u"one\rtwo\rthree"), lf);
    EXPECT_EQ(ContentHash::text(u"\n  one\ntwo\nthree \t\n"), lf);
    EXPECT_EQ(ContentHash::text(u"caf\u0065\u0301"), ContentHash::text(u"caf\u00e9"));
    EXPECT_NE(ContentHash::text(u"one\ntwo"), ContentHash::text(u"one two"));
    for (const QString& hash : {lf, ContentHash::image("x"), ContentHash::textData("\xFF")}) {
        EXPECT_EQ(hash.size(), 64);
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(hash).hasMatch());
    }
}

TEST(ContentHashTests, TextDataNormalisesUpTo16KiB)
{
    const QByteArray body(16382, 'a');
    const QByteArray exact = body + " \n";  // 16,384 bytes
    ASSERT_EQ(exact.size(), 16384);
    EXPECT_EQ(ContentHash::textData(exact), ContentHash::text(QString::fromUtf8(exact)));
    EXPECT_EQ(ContentHash::textData(exact), ContentHash::textData(body));
    const QByteArray over = exact + " ";  // 16,385 bytes: hashed raw
    EXPECT_EQ(ContentHash::textData(over), sha256sum("text\n" + over));
    EXPECT_NE(ContentHash::textData(over), ContentHash::textData(body));
    EXPECT_EQ(ContentHash::textData("\xFF\xFE raw"), sha256sum("text\n\xFF\xFE raw"));
    EXPECT_EQ(ContentHash::textData("x\r\ny"), ContentHash::text(u"x\ny"));
}

TEST(ContentHashTests, OrderRules)
{
    EXPECT_EQ(ContentHash::fileURLs({"/tmp/a", "/tmp/b"}), ContentHash::fileURLs({"/tmp/b", "/tmp/a"}));
    EXPECT_NE(ContentHash::fileURLs({"/tmp/a", "/tmp/a"}), ContentHash::fileURLs({"/tmp/a"}));
    // Scalar order: U+FF5E sorts before U+1F600 although its UTF-16 unit is larger.
    const QString wide = QString::fromUtf8("/\uFF5E"), emoji = QString::fromUtf8("/\U0001F600");
    EXPECT_EQ(ContentHash::fileURLs({emoji, wide}), sha256sum(("file\n" + wide + "\n" + emoji).toUtf8()));

    const Representation a{"public.a", "1"}, b{"public.b", "2"}, a2{"public.a", "3"};
    EXPECT_EQ(ContentHash::representations({a, b}), ContentHash::representations({b, a}));
    EXPECT_NE(ContentHash::representations({a, a2}), ContentHash::representations({a2, a}));
}

}  // namespace
