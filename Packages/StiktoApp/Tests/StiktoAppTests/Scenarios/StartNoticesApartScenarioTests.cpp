// What a start has to tell, as a person meets it on the test desktop: a start
// with a picture's file missing, a note's text missing, a pin set aside and a
// file named on its command line that does not exist shows one notice, and
// the list of the pins set aside opens beside it, neither over the other
// (their geometries through xwininfo). A start ended right after it set a pin
// aside leaves the notice to the next start, which asks until the person
// answers it (the list on disk).
#include "Scenarios/RunningStikto.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUuid>
#include <algorithm>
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
// How long a second notice is given to show up, were there one.
constexpr int secondNoticeMs = 4000 * slowdown;

class StartNoticesApartScenario : public StiktoScenarios::StiktoInItsHome {
protected:
    StartNoticesApartScenario() : StiktoInItsHome(StiktoScenarios::quitTimeoutMs) {}

    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                           R"({"stikto.onboardingCompleted": true})"));
    }
    void start(const QStringList& arguments = {})
    {
        const qsizetype logged = log().size();
        m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
        m_stikto.start(TestSupport::stiktoExecutable(), arguments);
        ASSERT_TRUE(m_stikto.waitForStarted(5000));
        ASSERT_TRUE(
            waitUntil([&] { return log().mid(logged).contains(QStringLiteral("the board is restored: ")); }, timeoutMs))
            << log().toStdString();
    }
    // The program's windows on screen that are no sticker and no tray icon.
    QList<Window> shownWindows() const
    {
        QList<Window> found;
        const auto listed = run(QStringLiteral("xdotool"), {"search", "--pid", QString::number(m_stikto.processId())});
        for (const QByteArray& line : listed.out.split('\n')) {
            bool ok = false;
            const quint32 id = line.trimmed().toUInt(&ok);
            if (!ok)
                continue;
            const Window window = windowInfo(id);
            if (!window.viewable || window.geometry.width() <= 100 || window.name.isEmpty())
                continue;
            if (QString::fromUtf8(run(QStringLiteral("xprop"), {"-id", QString::number(id), "_STIKTO_STICKER_ID"}).out)
                    .contains(QLatin1String(" = ")))
                continue;
            found.append(window);
        }
        return found;
    }
    QList<Window> named(const QString& name) const
    {
        QList<Window> found = shownWindows();
        found.removeIf([&](const Window& window) { return window.name != name; });
        return found;
    }
    QJsonArray setAside() const
    {
        return QJsonDocument::fromJson(TestSupport::readFile(file(StiktoApp::PendingPins::setAsideFileName)))
            .object()
            .value("pins")
            .toArray();
    }
    bool allTold() const
    {
        const QJsonArray pins = setAside();
        return !pins.isEmpty() && std::all_of(pins.begin(), pins.end(), [](const QJsonValue& pin) {
            return pin.toObject().value("told").toBool();
        });
    }
    static QJsonObject frame(int x) { return {{"x", x}, {"y", 400}, {"width", 220}, {"height", 140}}; }
};

TEST_F(StartNoticesApartScenario, AStartWithThreeThingsToTellShowsNoBoxOverAnother)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(TestSupport::writeFile(
        file(QStringLiteral("board.json")),
        QJsonDocument(
            QJsonObject{{"version", 1},
                        {"stickers", QJsonArray{QJsonObject{{"kind", "image"},
                                                            {"path", QString(m_home.dataHome() +
                                                                             QStringLiteral("/not mounted/a.png"))},
                                                            {"frame", frame(420)},
                                                            {"opacity", 1}},
                                                QJsonObject{{"kind", "text"},
                                                            {"textAsset", "fedcba9876543210fedcba9876543210.txt"},
                                                            {"frame", frame(700)},
                                                            {"opacity", 1}}}}})
            .toJson()));
    ASSERT_TRUE(TestSupport::writeFile(
        file(StiktoApp::PendingPins::setAsideFileName),
        QJsonDocument(QJsonObject{{"version", 1},
                                  {"pins", QJsonArray{QJsonObject{{"id", id},
                                                                  {"kind", "text"},
                                                                  {"value", "A note Stikto crashed on"},
                                                                  {"setAside", "pinning it ended the program"}}}}})
            .toJson()));

    start({m_home.path() + QStringLiteral("/missing picture.png")});
    ASSERT_TRUE(waitUntil([&] { return !named(QStringLiteral("Stikto")).isEmpty(); }, timeoutMs));
    EXPECT_FALSE(waitUntil([&] { return named(QStringLiteral("Stikto")).size() > 1; }, secondNoticeMs))
        << "the refusal, the missing files and the pin set aside are one notice";
    const Window notice = named(QStringLiteral("Stikto")).first();

    // The list, asked for while the notice is up, stands beside it.
    const QDBusMessage shown =
        QDBusConnection::sessionBus().call(StiktoScenarios::applicationCall(QStringLiteral("ActivateAction"),
                                                                            {QStringLiteral("showSetAside"),
                                                                             QVariantList(), QVariantMap()}),
                                           QDBus::Block, timeoutMs);
    ASSERT_NE(shown.type(), QDBusMessage::ErrorMessage) << shown.errorMessage().toStdString();
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("Set-Aside Pins")).size() == 1; }, timeoutMs));
    screenshot(QStringLiteral("start-notices-apart"));
    const QList<Window> windows = shownWindows();
    EXPECT_EQ(windows.size(), 2);
    for (qsizetype i = 0; i < windows.size(); ++i)
        for (qsizetype j = i + 1; j < windows.size(); ++j)
            EXPECT_FALSE(windows[i].geometry.intersects(windows[j].geometry))
                << windows[i].name.toStdString() << " covers " << windows[j].name.toStdString();
    EXPECT_FALSE(notice.geometry.isEmpty());
}

TEST_F(StartNoticesApartScenario, AStartEnded50msAfterSettingAPinAsideStillGetsThePersonTold)
{
    // A pin the journal kept whose value file is gone: the start sets it aside.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(QDir().mkpath(file(StiktoApp::PendingPins::valuesFolderName)));
    ASSERT_TRUE(TestSupport::writeFile(
        file(StiktoApp::PendingPins::fileName),
        QJsonDocument(
            QJsonObject{{"version", 1},
                        {"pins", QJsonArray{QJsonObject{{"id", id},
                                                        {"kind", "text"},
                                                        {"valueFile", QString(id + QStringLiteral(".txt"))}}}}})
                .toJson(QJsonDocument::Compact) +
            '\n'));

    m_stikto.setProcessChannelMode(QProcess::ForwardedChannels);
    m_stikto.start(TestSupport::stiktoExecutable(), {});
    ASSERT_TRUE(m_stikto.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([&] { return !setAside().isEmpty(); }, timeoutMs)) << log().toStdString();
    QThread::msleep(50);
    ::kill(pid_t(m_stikto.processId()), SIGKILL);
    ASSERT_TRUE(m_stikto.waitForFinished(timeoutMs));
    EXPECT_FALSE(allTold()) << "no one answered";

    // The next start asks; shown is not told, the person's answer is.
    start();
    ASSERT_TRUE(waitUntil([&] { return named(QStringLiteral("Stikto")).size() == 1; }, timeoutMs))
        << log().toStdString();
    screenshot(QStringLiteral("set-aside-asked-again"));
    EXPECT_FALSE(allTold());
    const Window notice = named(QStringLiteral("Stikto")).first();
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(notice.id)});
    run(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return allTold(); }, timeoutMs));
    EXPECT_TRUE(waitUntil([&] { return named(QStringLiteral("Stikto")).isEmpty(); }, timeoutMs));
    EXPECT_EQ(setAside().size(), 1) << "listed until the person decides";
}

}  // namespace
