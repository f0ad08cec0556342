// Pins an earlier run set aside are within the person's reach on the test
// desktop: the first start shows a notice that offers to pin them again
// (whether the person was told is kept in the list), the window that lists
// them opens from the tray's action over D-Bus, Return on the notice pins
// them again, and they are on the board once, the list empty, the window
// closed, no notice at the next start.
#include "AppLifecycle/PrivateSessionBus.h"
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "StiktoApp/Pinning/PendingPins.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>
#include <csignal>
#include <gtest/gtest.h>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

#ifdef STIKTO_SANITIZED
constexpr int slowdown = 3;
#else
constexpr int slowdown = 1;
#endif
constexpr int timeoutMs = 60000 * slowdown;

class SetAsideScenario : public StiktoScenarios::StiktoInItsHome {
protected:
    SetAsideScenario() : StiktoInItsHome(30000 * slowdown) {}

    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                           R"({"stikto.onboardingCompleted": true})"));
    }
    QJsonObject json(const QString& name) const
    {
        return QJsonDocument::fromJson(TestSupport::readFile(file(name))).object();
    }
    QJsonArray setAside() const { return json(StiktoApp::PendingPins::setAsideFileName).value("pins").toArray(); }
    // The board's notes: a short one by its text, a long one by its text file.
    QStringList boardNotes() const
    {
        QStringList notes;
        for (const QJsonValue& value : json(QStringLiteral("board.json")).value("stickers").toArray()) {
            const QJsonObject record = value.toObject();
            notes.append(record.contains("textAsset")
                             ? QString::fromUtf8(TestSupport::readFile(
                                   file(QStringLiteral("assets/") + record.value("textAsset").toString())))
                             : record.value("text").toString());
        }
        return notes;
    }
    // The program's viewable windows titled so, wider than a tray icon.
    QList<StickerScenarios::WindowInfo> windowsNamed(const QString& name) const
    {
        QList<StickerScenarios::WindowInfo> found;
        const auto listed = run(QStringLiteral("xdotool"), {"search", "--pid", QString::number(m_stikto.processId())});
        for (const QByteArray& line : listed.out.split('\n')) {
            const StickerScenarios::WindowInfo window = StickerScenarios::windowInfo(line.trimmed().toUInt());
            if (window.viewable && window.name == name && window.geometry.width() > 100)
                found.append(window);
        }
        return found;
    }
    QDBusMessage action(const QString& name)
    {
        return QDBusConnection::sessionBus().call(
            StiktoScenarios::applicationCall(QStringLiteral("ActivateAction"), {name, QVariantList(), QVariantMap()}),
            QDBus::Block, timeoutMs);
    }
};

QString pinURL(const QString& text)
{
    return QStringLiteral("stikto://pin?text=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

TEST_F(SetAsideScenario, TheNoticeOffersThePinsSetAsideAndPinAgainPutsThemOnTheBoardOnce)
{
    // As an earlier run left it: two notes set aside because Stikto ended
    // while pinning them, and a long one kept in a value file of its own.
    const QString ids[] = {QUuid::createUuid().toString(QUuid::WithoutBraces),
                           QUuid::createUuid().toString(QUuid::WithoutBraces),
                           QUuid::createUuid().toString(QUuid::WithoutBraces)};
    const QString longNote = QStringLiteral("A long note set aside. ") + QString(6000, u'z');
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("pending-pins"))));
    ASSERT_TRUE(TestSupport::writeFile(file(QStringLiteral("pending-pins/") + ids[2] + QStringLiteral(".txt")),
                                       longNote.toUtf8()));
    ASSERT_TRUE(TestSupport::writeFile(file(StiktoApp::PendingPins::setAsideFileName),
                                       QStringLiteral(R"({"version": 1, "pins": [
            {"id": "%1", "kind": "url", "value": "%4", "begun": 2, "setAside": "pinning it ended the program"},
            {"id": "%2", "kind": "url", "value": "%5", "begun": 2, "setAside": "pinning it ended the program"},
            {"id": "%3", "kind": "text", "valueFile": "%3.txt", "begun": 2,
             "setAside": "pinning it ended the program"}]})")
                                           .arg(ids[0], ids[1], ids[2], pinURL(QStringLiteral("first note set aside")),
                                                pinURL(QStringLiteral("second note set aside")))
                                           .toUtf8()));

    startUntilRestored(timeoutMs);
    ASSERT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Stikto")).size() == 1; }, timeoutMs))
        << "the notice shows";
    const StickerScenarios::WindowInfo notice = windowsNamed(QStringLiteral("Stikto")).first();
    StickerScenarios::screenshot(QStringLiteral("set-aside-notice"));
    // Told: kept in the list, which lists them until the person decides.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QJsonArray pins = setAside();
            return pins.size() == 3 && std::all_of(pins.begin(), pins.end(), [](const QJsonValue& pin) {
                       return pin.toObject().value("told").toBool();
                   });
        },
        timeoutMs));
    EXPECT_TRUE(boardNotes().isEmpty()) << "nothing set aside comes back by itself";

    // The tray's action opens the window that lists them.
    const QDBusMessage shown = action(QStringLiteral("showSetAside"));
    ASSERT_NE(shown.type(), QDBusMessage::ErrorMessage) << shown.errorMessage().toStdString();
    ASSERT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Set-Aside Pins")).size() == 1; }, timeoutMs));
    StickerScenarios::screenshot(QStringLiteral("set-aside-list"));

    // Return takes the notice's first choice: pin again.
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(notice.id)});
    run(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "Return"});
    EXPECT_TRUE(waitUntil(
        [&] {
            QStringList notes = boardNotes();
            notes.sort();
            return notes == QStringList{longNote, QStringLiteral("first note set aside"),
                                        QStringLiteral("second note set aside")};
        },
        timeoutMs))
        << boardNotes().join(u'|').left(300).toStdString();
    EXPECT_TRUE(waitUntil([&] { return setAside().isEmpty(); }, timeoutMs)) << "out of the list once pinned";
    EXPECT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Set-Aside Pins")).isEmpty(); }, timeoutMs))
        << "the window closes with none left";
    EXPECT_TRUE(windowsNamed(QStringLiteral("Stikto")).isEmpty());
    StickerScenarios::screenshot(QStringLiteral("set-aside-pinned-again"));

    // The next start: the same three notes, no notice, nothing set aside.
    ::kill(pid_t(m_stikto.processId()), SIGTERM);
    ASSERT_TRUE(m_stikto.waitForFinished(timeoutMs));
    startUntilRestored(timeoutMs);
    EXPECT_TRUE(waitUntil([&] { return !StickerWindows::stickerWindows().isEmpty(); }, timeoutMs));
    EXPECT_EQ(boardNotes().size(), 3);
    EXPECT_TRUE(windowsNamed(QStringLiteral("Stikto")).isEmpty());
    EXPECT_TRUE(setAside().isEmpty());
}

}  // namespace
