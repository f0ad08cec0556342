// The digest that names a text, and its memory of long texts: a text changed
// after it was hashed must never be given the old digest.
#include "StiktoApp/Board/TextDigest.h"

#include <QCryptographicHash>
#include <QThread>
#include <gtest/gtest.h>

using namespace StiktoApp;

namespace {

QString sha256Prefix(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

TEST(TextDigestTest, IsTheStartOfTheSha256OfTheUtf8)
{
    const struct {
        const char* name;
        QString text;
        QString digest;
    } cases[] = {
        {"empty", QString(), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb924")},
        {"abc", QStringLiteral("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextDigest::of(c.text), c.digest) << c.name;
    // Long enough to be remembered, and not ASCII: UTF-8, not UTF-16, is hashed.
    const QString long_ = QString(70001, QChar(u'é')) + QStringLiteral("🙂");
    EXPECT_EQ(TextDigest::of(long_), sha256Prefix(long_));
    EXPECT_EQ(TextDigest::of(long_), TextDigest::ofBytes(long_.toUtf8()));
    const QByteArray utf8 = long_.toUtf8();
    EXPECT_EQ(TextDigest::of(QString(long_.constData(), long_.size()), &utf8), sha256Prefix(long_));
}

TEST(TextDigestTest, ALongTextChangedAfterItWasHashedGetsItsNewDigest)
{
    QString text(100 * 1024, u'a');
    const QString kept = text;
    const QString before = TextDigest::of(text);
    // Hashed ahead on another thread, as a pin is.
    QString onWorker;
    QThread* worker = QThread::create([&] { onWorker = TextDigest::of(kept); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_EQ(onWorker, before);
    text[5] = u'b';
    EXPECT_EQ(TextDigest::of(text), sha256Prefix(text));
    EXPECT_NE(TextDigest::of(text), before);
    EXPECT_EQ(TextDigest::of(kept), before);
    // The same characters in a buffer of their own give the same digest.
    EXPECT_EQ(TextDigest::of(QString(kept.constData(), kept.size())), before);
    // Many long texts, more than are remembered, each still right.
    for (int i = 0; i < 40; ++i) {
        QString each(70000, QChar(u'0' + i % 10));
        each.append(QString::number(i));
        EXPECT_EQ(TextDigest::of(each), sha256Prefix(each)) << i;
    }
}

}  // namespace
