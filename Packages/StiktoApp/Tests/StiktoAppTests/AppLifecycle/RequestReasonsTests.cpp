// The reasons of a refusal as keys: what a later start reads back from the
// running copy's answer and words in its own language.
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "StiktoApp/AppLifecycle/RequestReasons.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace StiktoApp {
namespace {

struct English {
    ~English() { NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::en); }
};

// Encoded by one copy in English, worded by another in German: the same
// reasons, in the reader's language.
TEST(RequestReasons, ComeBackAsTheyWereAndAreWordedInTheReadersLanguage)
{
    English english;
    const QList<RequestReason> reasons = {
        {QStringLiteral("stikto.service.fileMissing"), {QStringLiteral("/tmp/\u201cgone\u201d [1].png")}},
        {QStringLiteral("stikto.service.uriRefused"), {qint64(3)}},
        {QStringLiteral("stikto.service.nothing"), {}},
    };
    const QString sent = RequestReasons::encoded(reasons);
    EXPECT_EQ(RequestReasons::decoded(sent), reasons);

    const QString inEnglish = RequestReasons::text(reasons);
    EXPECT_TRUE(inEnglish.startsWith(QStringLiteral("\u201c/tmp/\u201cgone\u201d [1].png\u201d does not exist.\n")))
        << inEnglish.toStdString();
    EXPECT_EQ(inEnglish.count(u'\n'), 2);
    NebrikShared::LocalizationManager::shared().apply(NebrikShared::AppLanguage::de);
    const QString inGerman = RequestReasons::text(*RequestReasons::decoded(sent));
    EXPECT_TRUE(inGerman.startsWith(QStringLiteral("\u201e/tmp/\u201cgone\u201d [1].png\u201c existiert nicht.\n")))
        << inGerman.toStdString();
    EXPECT_TRUE(inGerman.contains(u'3')) << inGerman.toStdString();
    EXPECT_NE(inGerman, inEnglish);
}

// An answer that is not such a list (an older copy's words, or a peer's
// nonsense) is not taken for one: the caller shows the text as it came.
TEST(RequestReasons, AnythingElseIsNotTakenForReasons)
{
    const char* answers[] = {
        "“/tmp/a.png” does not exist.",
        "[]",
        "[\"stikto.service.nothing\"]",
        "[[]]",
        "[[1]]",
        "[[\"stikto.service.fileMissing\", {\"a\": 1}]]",
        "[[\"stikto.service.fileMissing\", 1.5]]",
        "[[\"k\", \"1\", \"2\", \"3\", \"4\", \"5\", \"6\", \"7\", \"8\", \"9\"]]",
        "[[\"stikto.service.nothing\"]",
        "{\"key\": \"stikto.service.nothing\"}",
    };
    for (const char* answer : answers)
        EXPECT_FALSE(RequestReasons::decoded(QString::fromUtf8(answer)).has_value()) << answer;
}

// Far beyond one line per file of a call, and no further: a peer's answer
// of more is not worded line by line.
TEST(RequestReasons, AnAnswerHoldsAtMost4096Reasons)
{
    for (const qsizetype count : {qsizetype(4096), qsizetype(4097)}) {
        const QList<RequestReason> reasons(count, RequestReason{QStringLiteral("stikto.service.nothing"), {}});
        EXPECT_EQ(RequestReasons::decoded(RequestReasons::encoded(reasons)).has_value(), count == 4096) << count;
    }
}

TEST(RequestReasons, AFileThatCannotBePinnedIsNamedWithWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(TestSupport::writeFile(plain, "a"));
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(RequestReasons::fileRefusal(plain), std::nullopt);
    EXPECT_EQ(RequestReasons::fileRefusal(dir.filePath(QStringLiteral("gone.png")))->key,
              QStringLiteral("stikto.service.fileMissing"));
    EXPECT_EQ(RequestReasons::fileRefusal(fifo)->key, QStringLiteral("stikto.service.fileIsFIFO"));
    EXPECT_EQ(RequestReasons::fileRefusal(QStringLiteral("/dev/null"))->key,
              QStringLiteral("stikto.service.fileIsDevice"));
}

}  // namespace
}  // namespace StiktoApp
