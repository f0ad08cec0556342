// A long clipboard text that another toolkit owns, pinned whole (or cut at the
// bound, saying so) and back so after a restart; and the notice of a file set aside at the start,
// above the stickers the start brings back.
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using StickerWindows::stickerWindows;
using TestSupport::run;
using TestSupport::waitUntil;

constexpr int timeoutMs = 30000;

class ClipboardAndNoticeScenario : public StiktoScenarios::StiktoInItsHome {
protected:
    ClipboardAndNoticeScenario() : StiktoInItsHome(StiktoScenarios::quitTimeoutMs) {}

    void start()
    {
        // No first-run window in the way.
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                           R"({"stikto.onboardingCompleted": true})"));
        m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        m_stikto.start(TestSupport::stiktoExecutable(), {});
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
        ASSERT_TRUE(
            waitUntil([&] { return log().count(QStringLiteral("ms] launch complete in ")) > m_launches; }, timeoutMs))
            << log().toStdString();
        ++m_launches;
    }
    void stop()
    {
        ::kill(pid_t(m_stikto.processId()), SIGTERM);
        ASSERT_TRUE(m_stikto.waitForFinished(StiktoScenarios::quitTimeoutMs));
        EXPECT_EQ(m_stikto.exitCode(), 0);
    }

    // The text of each sticker of board.json, from its text file when it has one.
    QStringList savedTexts() const
    {
        QStringList texts;
        const QJsonArray stickers = QJsonDocument::fromJson(TestSupport::readFile(file(QStringLiteral("board.json"))))
                                        .object()["stickers"]
                                        .toArray();
        for (const QJsonValue& sticker : stickers) {
            const QJsonObject record = sticker.toObject();
            if (record.contains("textAsset"))
                texts << QString::fromUtf8(
                    TestSupport::readFile(file(QStringLiteral("assets/") + record["textAsset"].toString())));
            else
                texts << record["text"].toString();
        }
        return texts;
    }

    // The "cutAtBytes" of the first sticker of board.json or entry of history.json.
    std::optional<qint64> savedCut(const QString& name) const
    {
        const QJsonObject document = QJsonDocument::fromJson(TestSupport::readFile(file(name))).object();
        const QJsonArray list =
            document.contains("stickers") ? document["stickers"].toArray() : document["entries"].toArray();
        QJsonObject record = list.at(0).toObject();
        if (record.contains("record"))
            record = record["record"].toObject();
        if (!record.contains("cutAtBytes"))
            return std::nullopt;
        return qint64(record["cutAtBytes"].toDouble());
    }

    // What a click on the sticker and Ctrl+C put on the clipboard: the text the
    // sticker holds. Something else is on the clipboard before, so that what
    // is read is the sticker's copy.
    QString copiedFromSticker(const QString& window)
    {
        const QByteArray before = "not the sticker's";
        run(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"}, 10000, before);
        const auto clipboard = [] { return run(QStringLiteral("xclip"), {"-selection", "clipboard", "-o"}).out; };
        EXPECT_TRUE(waitUntil([&] { return clipboard() == before; }, timeoutMs));
        run(QStringLiteral("xdotool"), {"mousemove", "--window", window, "40", "30", "click", "1"});
        run(QStringLiteral("xdotool"), {"key", "ctrl+c"});
        QByteArray copied;
        EXPECT_TRUE(waitUntil(
            [&] {
                copied = clipboard();
                return copied != before;
            },
            timeoutMs));
        return QString::fromUtf8(copied);
    }

    // Client windows from bottom to top, as the window manager stacks them.
    static QStringList stackingOrder()
    {
        const QString out = QString::fromUtf8(run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"}).out);
        QStringList windows;
        static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
        for (auto it = id.globalMatch(out); it.hasNext();)
            windows << it.next().captured(0);
        return windows;
    }

    int m_launches = 0;
};

TEST_F(ClipboardAndNoticeScenario, ALongTextCopiedInAnotherToolkitIsPinnedWholeOrSaysItIsCutAndComesBackSo)
{
    // Up to the bound of a pinned text (256 KiB) the whole text; past it its
    // first 262,144 bytes, and the key that makes the sticker say so, kept
    // with the sticker in the board and in History and brought back with it.
    struct Row {
        const char* name;
        int characters;
        int kept;
        std::optional<qint64> cutAtBytes;
    };
    const Row rows[] = {
        {"clipboard-100000-restored", 100000, 100000, std::nullopt},
        {"clipboard-300000-restored-cut", 300000, 262144, 262144},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lines of 79 characters, numbered so that a cut anywhere shows.
        QString text;
        for (int line = 0; text.size() < row.characters; ++line)
            text +=
                QStringLiteral("%1 ").arg(line, 6, 10, QLatin1Char('0')) + QString(72, QChar(u'a' + line % 26)) + u'\n';
        text.truncate(row.characters - 4);
        text += QStringLiteral("END.");
        ASSERT_EQ(text.size(), row.characters);
        const QString kept = text.left(row.kept);
        const QString source = m_home.path() + QStringLiteral("/copied.txt");
        ASSERT_TRUE(TestSupport::writeFile(source, text.toUtf8()));
        // Each row starts with no sticker and no history.
        QFile::remove(file(QStringLiteral("board.json")));
        QFile::remove(file(QStringLiteral("history.json")));

        start();
        // xclip owns the clipboard (it stays behind to serve it), not a Qt program.
        const auto copied = run(QStringLiteral("xclip"), {"-selection", "clipboard", "-i", source});
        ASSERT_EQ(copied.exitCode, 0) << copied.err.toStdString();
        const auto pinned = run(TestSupport::stiktoExecutable(), {QStringLiteral("stikto://clipboard")}, timeoutMs);
        ASSERT_EQ(pinned.exitCode, 0) << pinned.err.toStdString();
        ASSERT_TRUE(waitUntil([&] { return savedTexts().size() == 1; }, timeoutMs)) << log().toStdString();
        EXPECT_EQ(savedTexts().value(0).size(), kept.size());
        EXPECT_TRUE(savedTexts().value(0) == kept) << "the saved text is not the copied one as pinned";
        EXPECT_EQ(savedCut(QStringLiteral("board.json")), row.cutAtBytes);
        EXPECT_TRUE(waitUntil([&] { return savedCut(QStringLiteral("history.json")) == row.cutAtBytes; }, timeoutMs))
            << TestSupport::readFile(file(QStringLiteral("history.json"))).left(2000).toStdString();
        stop();

        start();
        ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, timeoutMs)) << log().toStdString();
        // The cut one says so at its foot: "Only the first 256 KB of this text were pinned: it was longer."
        TestSupport::takeScreenshot(QString::fromLatin1(row.name));
        const QString held = copiedFromSticker(stickerWindows().value(0).window);
        EXPECT_EQ(held.size(), kept.size());
        EXPECT_TRUE(held == kept) << "the restored sticker does not hold the text as pinned";
        EXPECT_TRUE(savedTexts().value(0) == kept);
        stop();
        // A run of the restored sticker keeps it cut in the board.
        EXPECT_EQ(savedCut(QStringLiteral("board.json")), row.cutAtBytes);
    }
}

TEST_F(ClipboardAndNoticeScenario, TheNoticeOfAFileSetAsideShowsAboveTheStickersTheStartBringsBack)
{
    const QByteArray board = R"({"version": 1, "stickers": [{"kind": "text", "text": "A note restored at the start",
        "frame": {"x": 300, "y": 250, "width": 420, "height": 300}, "opacity": 1}]})";
    ASSERT_TRUE(TestSupport::writeFile(file(QStringLiteral("board.json")), board));
    ASSERT_TRUE(TestSupport::writeFile(file(QStringLiteral("history.json")), "{\"version\": 1, \"entries\": [tr"));

    start();
    ASSERT_TRUE(waitUntil([] { return stickerWindows().size() == 1; }, timeoutMs)) << log().toStdString();
    const QString sticker = stickerWindows().value(0).window;
    // The notice: a window of the program's that is not a sticker, titled with its name.
    QString notice;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList named =
                QString::fromUtf8(run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Stikto$"}).out)
                    .split(u'\n', Qt::SkipEmptyParts);
            for (const QString& decimal : named) {
                const QString window = QStringLiteral("0x") + QString::number(decimal.toULong(), 16);
                if (window != sticker && stackingOrder().contains(window)) {
                    notice = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs))
        << log().toStdString();
    // Above the sticker, as long as the restore takes and after it.
    ASSERT_TRUE(waitUntil([&] { return log().contains(QStringLiteral("the board is restored")); }, timeoutMs));
    EXPECT_TRUE(waitUntil(
        [&] {
            const QStringList order = stackingOrder();
            return order.indexOf(notice) > order.indexOf(sticker) && order.indexOf(sticker) >= 0;
        },
        timeoutMs))
        << stackingOrder().join(u' ').toStdString() << " notice " << notice.toStdString() << " sticker "
        << sticker.toStdString();
    TestSupport::takeScreenshot(QStringLiteral("set-aside-notice-above-sticker"));
}

}  // namespace
