// A long note Stikto accepted before it ended, kept in pending-pins/, the
// folder a sync tool has since replaced by a link to its own copy, as a
// person meets it on the test desktop: the start's notice says the note
// cannot be read now and what stands in the way, nothing is set aside and
// nothing deleted; the folder put back, the next start pins the note.
#include "Scenarios/RunningStikto.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <csignal>
#include <gtest/gtest.h>

namespace {

using StickerScenarios::screenshot;
using StickerScenarios::windowInfo;
using TestSupport::run;
using TestSupport::waitUntil;
using Window = StickerScenarios::WindowInfo;

#ifdef STIKTO_SANITIZED
constexpr int slowdown = 3;
#else
constexpr int slowdown = 1;
#endif
constexpr int timeoutMs = 60000 * slowdown;

class PendingValueBlockedScenario : public StiktoScenarios::StiktoInItsHome {
protected:
    PendingValueBlockedScenario() : StiktoInItsHome(StiktoScenarios::quitTimeoutMs) {}

    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                           R"({"stikto.onboardingCompleted": true})"));
    }
    // The program's windows on screen, stickers or not, by their titles.
    QList<Window> windows(bool stickers) const
    {
        QList<Window> found;
        const auto listed = run(QStringLiteral("xdotool"), {"search", "--pid", QString::number(m_stikto.processId())});
        for (const QByteArray& line : listed.out.split('\n')) {
            bool ok = false;
            const quint32 id = line.trimmed().toUInt(&ok);
            if (!ok)
                continue;
            const Window window = windowInfo(id);
            if (!window.viewable || window.geometry.width() <= 100)
                continue;
            const bool sticker =
                QString::fromUtf8(run(QStringLiteral("xprop"), {"-id", QString::number(id), "_STIKTO_STICKER_ID"}).out)
                    .contains(QLatin1String(" = "));
            if (sticker == stickers && (sticker || !window.name.isEmpty()))
                found.append(window);
        }
        return found;
    }
    void end()
    {
        ::kill(pid_t(m_stikto.processId()), SIGTERM);
        ASSERT_TRUE(m_stikto.waitForFinished(timeoutMs));
    }
};

TEST_F(PendingValueBlockedScenario, ANoteBehindALinkedValuesFolderWaitsToldAndIsPinnedOnceTheFolderIsBack)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray note = "Kept behind the link. " + QByteArray(9600, 'k');
    const QString synced = m_home.path() + QStringLiteral("/Sync/pending-pins");
    const QString values = file(StiktoApp::PendingPins::valuesFolderName);
    ASSERT_TRUE(QDir().mkpath(synced));
    ASSERT_TRUE(TestSupport::writeFile(synced + u'/' + id + QStringLiteral(".txt"), note));
    ASSERT_TRUE(QDir().mkpath(board()));
    ASSERT_TRUE(QFile::link(synced, values));
    ASSERT_TRUE(TestSupport::writeFile(
        file(StiktoApp::PendingPins::fileName),
        QJsonDocument(
            QJsonObject{{"version", 1},
                        {"pins", QJsonArray{QJsonObject{{"id", id},
                                                        {"kind", "text"},
                                                        {"valueFile", QString(id + QStringLiteral(".txt"))}}}}})
                .toJson(QJsonDocument::Compact) +
            '\n'));

    startUntilRestored(timeoutMs);
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<Window> shown = windows(false);
            return std::any_of(shown.cbegin(), shown.cend(),
                               [](const Window& window) { return window.name == QLatin1String("Stikto"); });
        },
        timeoutMs))
        << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("cannot be read now"))) << log().toStdString();
    screenshot(QStringLiteral("pending-value-blocked"));
    EXPECT_TRUE(windows(true).isEmpty()) << "pinned through the link";
    EXPECT_FALSE(QFile::exists(file(StiktoApp::PendingPins::setAsideFileName))) << "set aside as lost";
    end();
    EXPECT_EQ(TestSupport::readFile(synced + u'/' + id + QStringLiteral(".txt")), note);
    EXPECT_TRUE(TestSupport::readFile(file(StiktoApp::PendingPins::fileName)).contains(id.toUtf8()));

    // The folder put back: pinned, and out of the journal once the board keeps it.
    ASSERT_TRUE(QFile::remove(values));
    ASSERT_TRUE(QDir().rename(synced, values));
    startUntilRestored(timeoutMs);
    EXPECT_TRUE(waitUntil([&] { return windows(true).size() == 1; }, timeoutMs)) << log().toStdString();
    EXPECT_TRUE(waitUntil(
        [&] {
            const auto entries =
                StiktoApp::PendingPins::entriesOf(TestSupport::readFile(file(StiktoApp::PendingPins::fileName)));
            return entries && entries->isEmpty();
        },
        timeoutMs));
    screenshot(QStringLiteral("pending-value-back"));
}

}  // namespace
