// Pins an earlier run set aside are within the person's reach on the test
// desktop: the first start shows a notice that offers to pin them again
// (whether the person answered it is kept in the list), the window that lists
// them opens from the tray's action over D-Bus beside the notice, Return on
// the notice puts it off for later, Pin Again in the window, confirmed, pins
// them again, and they are on the board once, the list empty, the window
// closed, no notice at the next start. Return in the window on a picture that
// crashes Stikto closes it and crashes nothing. In the window a person unticks a pin
// and discards the rest, confirmed, with the keys and the pointer: they leave
// the list and the value files nothing else names, the tray menu counts what
// is left, and the pin left out is pinned again from the same window. A
// set-aside list that is a symbolic link (as a dotfile tool makes) is read,
// its pins offered as before and the link kept aside as it is, and every
// value file it names is still there after two starts.
#include "AppLifecycle/PrivateSessionBus.h"
#include "NebrikShared/Shared/System/LaunchDiagnostics.h"
#include "Scenarios/RunningStikto.h"
#include "Scenarios/StickerWindows.h"
#include "Scenarios/TrayMenu.h"
#include "StiktoApp/Pinning/Journal/PendingPins.h"
#include "TestSupport/PngBytes.h"
#include "TestSupport/ScenarioDesktop.h"
#include "TestSupport/ScreenText.h"
#include "TestSupport/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using TestSupport::run;
using TestSupport::waitUntil;

namespace {

#ifdef STIKTO_SANITIZED
constexpr int slowdown = 3;
#else
constexpr int slowdown = 1;
#endif
constexpr int timeoutMs = 60000 * slowdown;

QString pinURL(const QString& text)
{
    return QStringLiteral("stikto://pin?text=") + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A word tesseract read on the screen, where it is in root pixels.
struct ShownWord {
    QString text;
    QRect rect;
};

class SetAsideScenario : public StiktoScenarios::StiktoInItsHome {
protected:
    // A pin an earlier run set aside because Stikto ended while pinning it:
    // a note of a few words as its pin URL in the list, a long one in a value
    // file of its own.
    struct SetAsidePin {
        QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QString note;
        bool inValueFile = false;
        QString valueFile() const { return QStringLiteral("pending-pins/") + id + QStringLiteral(".txt"); }
    };

    SetAsideScenario() : StiktoInItsHome(30000 * slowdown) {}

    void SetUp() override
    {
        ASSERT_TRUE(TestSupport::writeFile(m_home.configHome() + QStringLiteral("/app.nebrik.stikto/defaults.json"),
                                           R"({"stikto.onboardingCompleted": true})"));
    }
    // Writes the set-aside list as an earlier run left it.
    void writeSetAside(const QList<SetAsidePin>& pins)
    {
        ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("pending-pins"))));
        QJsonArray entries;
        for (const SetAsidePin& pin : pins) {
            QJsonObject entry{{"id", pin.id},
                              {"begun", 2},
                              {"setAside", QStringLiteral("pinning it ended the program")}};
            if (pin.inValueFile) {
                ASSERT_TRUE(TestSupport::writeFile(file(pin.valueFile()), pin.note.toUtf8()));
                entry.insert("kind", QStringLiteral("text"));
                entry.insert("valueFile", QString(pin.id + QStringLiteral(".txt")));
            } else {
                entry.insert("kind", QStringLiteral("url"));
                entry.insert("value", pinURL(pin.note));
            }
            entries.append(entry);
        }
        ASSERT_TRUE(TestSupport::writeFile(file(StiktoApp::PendingPins::setAsideFileName),
                                           QJsonDocument(QJsonObject{{"version", 1}, {"pins", entries}}).toJson()));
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
    QStringList setAsideIds() const
    {
        QStringList ids;
        for (const QJsonValue& pin : setAside())
            ids.append(pin.toObject().value("id").toString());
        return ids;
    }
    // The words tesseract reads in an area of the screen now, enlarged three
    // times for the small type of menus and buttons; the screenshot is kept
    // under `name`.
    static QList<ShownWord> wordsIn(const QRect& area, const QString& name)
    {
        const QImage crop = QImage(TestSupport::takeScreenshot(name)).copy(area);
        const QString path = TestSupport::screenshotDir() + u'/' + name + QStringLiteral("-crop.png");
        crop.scaled(crop.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(path);
        QList<ShownWord> words;
        // level, page, block, paragraph, line, word, left, top, width, height, confidence, text
        for (const QByteArray& line : TestSupport::readPicture(path, {"tsv"}).out.split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() < 12 || fields[0] != "5" || fields[11].trimmed().isEmpty())
                continue;
            words.append({QString::fromUtf8(fields[11].trimmed()),
                          QRect(area.x() + fields[6].toInt() / 3, area.y() + fields[7].toInt() / 3,
                                fields[8].toInt() / 3, fields[9].toInt() / 3)});
        }
        return words;
    }
    // The words read there once what they say passes `shown` (a window or a
    // menu may be mapped before it is drawn), or the last reading.
    static QList<ShownWord> wordsOnceShown(const QRect& area, const QString& name,
                                           const std::function<bool(const QString&)>& shown)
    {
        QList<ShownWord> words;
        waitUntil(
            [&] {
                words = wordsIn(area, name);
                return shown(textOf(words));
            },
            timeoutMs);
        return words;
    }
    static QList<ShownWord> wordsOnceShown(const QRect& area, const QString& name, const QString& shown)
    {
        return wordsOnceShown(area, name, [&](const QString& text) { return text.contains(shown); });
    }
    static QString textOf(const QList<ShownWord>& words)
    {
        QStringList texts;
        for (const ShownWord& word : words)
            texts.append(word.text);
        return texts.join(u' ');
    }
    // The lowest word on the screen that starts so: a button's, below the text
    // that may name it too.
    static std::optional<QPoint> lowestWord(const QList<ShownWord>& words, const QString& start)
    {
        std::optional<QRect> found;
        for (const ShownWord& word : words)
            if (word.text.startsWith(start) && (!found || word.rect.top() > found->top()))
                found = word.rect;
        return found ? std::optional<QPoint>(found->center()) : std::nullopt;
    }
    static void click(const QPoint& at)
    {
        run(QStringLiteral("xdotool"), {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        run(QStringLiteral("xdotool"), {"click", "1"});
    }
    // The window's Pin Again clicked, and the question it asks then
    // answered with its own Pin Again, from the keyboard: Tab from Cancel,
    // its default, and Space.
    void pinAgainConfirmed(const StickerScenarios::WindowInfo& window, QList<ShownWord> words = {})
    {
        if (words.isEmpty())
            words =
                wordsOnceShown(window.geometry, QStringLiteral("set-aside-window-pin-again"), QStringLiteral("Close"));
        const std::optional<QPoint> pinAgain = lowestWord(words, QStringLiteral("Again"));
        ASSERT_TRUE(pinAgain) << textOf(words).toStdString();
        click(*pinAgain);
        const std::optional<StickerScenarios::WindowInfo> question = questionOver(window);
        ASSERT_TRUE(question) << "Pin Again asks first";
        StickerScenarios::screenshot(QStringLiteral("set-aside-pin-again-question"));
        run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(question->id)});
        run(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "Tab", "space"});
    }
    // The box the window asks in, over it.
    std::optional<StickerScenarios::WindowInfo> questionOver(const StickerScenarios::WindowInfo& window) const
    {
        std::optional<StickerScenarios::WindowInfo> question;
        waitUntil(
            [&] {
                for (const StickerScenarios::WindowInfo& shown : windowsNamed(QStringLiteral("Set-Aside Pins")))
                    if (shown.id != window.id)
                        question = shown;
                return question.has_value();
            },
            timeoutMs);
        return question;
    }
    // What the tray menu reads, opened with a click on the icon as a person
    // opens it, and closed again.
    QString trayMenuText(const QString& name)
    {
        const std::optional<QRect> icon = TrayMenu::trayIcon(timeoutMs);
        if (!icon)
            return QStringLiteral("(no tray icon)");
        click(icon->center());
        const std::optional<StickerScenarios::WindowInfo> menu = TrayMenu::waitForPopup(timeoutMs);
        if (!menu)
            return QStringLiteral("(no tray menu)");
        // Drawn down to its last item.
        const QString text = textOf(wordsOnceShown(menu->geometry, name, QStringLiteral("Quit")));
        run(QStringLiteral("xdotool"), {"key", "Escape"});
        waitUntil([] { return TrayMenu::popups().isEmpty(); }, timeoutMs);
        return text;
    }
};

TEST_F(SetAsideScenario, TheNoticeOffersThePinsSetAsideAndPinAgainPutsThemOnTheBoardOnce)
{
    // As an earlier run left it: two notes set aside because Stikto ended
    // while pinning them, and a long one kept in a value file of its own.
    const QString longNote = QStringLiteral("A long note set aside. ") + QString(6000, u'z');
    ASSERT_NO_FATAL_FAILURE(writeSetAside({{.note = QStringLiteral("first note set aside")},
                                           {.note = QStringLiteral("second note set aside")},
                                           {.note = longNote, .inValueFile = true}}));

    startUntilRestored(timeoutMs);
    ASSERT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Stikto")).size() == 1; }, timeoutMs))
        << "the notice shows";
    const StickerScenarios::WindowInfo notice = windowsNamed(QStringLiteral("Stikto")).first();
    StickerScenarios::screenshot(QStringLiteral("set-aside-notice"));
    const auto allTold = [&] {
        const QJsonArray pins = setAside();
        return pins.size() == 3 && std::all_of(pins.begin(), pins.end(), [](const QJsonValue& pin) {
                   return pin.toObject().value("told").toBool();
               });
    };
    EXPECT_FALSE(allTold()) << "shown is not told";
    EXPECT_TRUE(boardNotes().isEmpty()) << "nothing set aside comes back by itself";

    // The tray's action opens the window that lists them, beside the notice.
    const QDBusMessage shown = action(QStringLiteral("showSetAside"));
    ASSERT_NE(shown.type(), QDBusMessage::ErrorMessage) << shown.errorMessage().toStdString();
    ASSERT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Set-Aside Pins")).size() == 1; }, timeoutMs));
    const StickerScenarios::WindowInfo window = windowsNamed(QStringLiteral("Set-Aside Pins")).first();
    // The notice makes room: the two stand side by side.
    EXPECT_TRUE(waitUntil(
        [&] {
            return !StickerScenarios::windowInfo(window.id).geometry.intersects(
                StickerScenarios::windowInfo(notice.id).geometry);
        },
        timeoutMs))
        << "the window covers the notice";
    StickerScenarios::screenshot(QStringLiteral("set-aside-list"));

    // Return on the notice takes its default, Later: told, kept in the list,
    // which lists them until the person decides; nothing pinned.
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(notice.id)});
    run(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "Return"});
    EXPECT_TRUE(waitUntil(allTold, timeoutMs));
    EXPECT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Stikto")).isEmpty(); }, timeoutMs));
    EXPECT_TRUE(boardNotes().isEmpty());

    // Pin Again, all ticked, pins them once the person confirmed: they crashed Stikto.
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(window.id)});
    ASSERT_NO_FATAL_FAILURE(pinAgainConfirmed(window));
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

TEST_F(SetAsideScenario, DiscardLetsTheTickedPinsGoOnceConfirmedAndKeepsTheOneLeftOut)
{
    // Four pins set aside; a journal an earlier start could not read, moved
    // aside, still names the last one's value file.
    const SetAsidePin note{.note = QStringLiteral("Short note set aside")};
    const SetAsidePin kept{.note = QStringLiteral("Keep this long note. ") + QString(3000, u'k'), .inValueFile = true};
    const SetAsidePin dropped{.note = QStringLiteral("Drop this long note. ") + QString(3000, u'd'),
                              .inValueFile = true};
    const SetAsidePin named{.note = QStringLiteral("Named elsewhere too. ") + QString(3000, u'n'), .inValueFile = true};
    ASSERT_NO_FATAL_FAILURE(writeSetAside({note, kept, dropped, named}));
    ASSERT_TRUE(TestSupport::writeFile(file(QStringLiteral("pending-pins.json.corrupt-20261201-101010")),
                                       R"({"version": 1, "items": [{"id": ")" + named.id.toUtf8() +
                                           R"(", "kind": "text", "valueFile": ")" + named.id.toUtf8() + R"(.txt"}]})"));

    startUntilRestored(timeoutMs);
    // The start's notice first, put off for later.
    ASSERT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Stikto")).size() == 1; }, timeoutMs));
    run(QStringLiteral("xdotool"),
        {"windowactivate", "--sync", QString::number(windowsNamed(QStringLiteral("Stikto")).first().id)});
    run(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "Escape"});
    ASSERT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Stikto")).isEmpty(); }, timeoutMs));
    EXPECT_TRUE(trayMenuText(QStringLiteral("set-aside-tray-four")).contains(QStringLiteral("Set-Aside Pins (4)")));

    const QDBusMessage shown = action(QStringLiteral("showSetAside"));
    ASSERT_NE(shown.type(), QDBusMessage::ErrorMessage) << shown.errorMessage().toStdString();
    ASSERT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Set-Aside Pins")).size() == 1; }, timeoutMs));
    const StickerScenarios::WindowInfo window = windowsNamed(QStringLiteral("Set-Aside Pins")).first();
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(window.id)});

    // The kept pin's row: a click makes it the current row, Space unticks it.
    QList<ShownWord> words =
        wordsOnceShown(window.geometry, QStringLiteral("set-aside-window"), QStringLiteral("Close"));
    const std::optional<QPoint> keptRow = lowestWord(words, QStringLiteral("Keep"));
    ASSERT_TRUE(keptRow) << textOf(words).toStdString();
    click(*keptRow);
    run(QStringLiteral("xdotool"), {"key", "space"});
    words = wordsOnceShown(window.geometry, QStringLiteral("set-aside-window-unticked"), QStringLiteral("Discard"));
    const std::optional<QPoint> discard = lowestWord(words, QStringLiteral("Discard"));
    ASSERT_TRUE(discard) << textOf(words).toStdString();
    click(*discard);

    // The confirmation, over the window, asks for the three still ticked.
    std::optional<StickerScenarios::WindowInfo> confirmation;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const StickerScenarios::WindowInfo& shownWindow : windowsNamed(QStringLiteral("Set-Aside Pins")))
                if (shownWindow.id != window.id)
                    confirmation = shownWindow;
            return confirmation.has_value();
        },
        timeoutMs));
    words = wordsOnceShown(confirmation->geometry, QStringLiteral("set-aside-discard-confirmation"),
                           QStringLiteral("brought back"));
    EXPECT_TRUE(textOf(words).contains(QStringLiteral("Discard 3 set-aside pins?"))) << textOf(words).toStdString();
    const std::optional<QPoint> confirm = lowestWord(words, QStringLiteral("Discard"));
    ASSERT_TRUE(confirm) << textOf(words).toStdString();
    EXPECT_EQ(setAside().size(), 4) << "nothing goes before the person confirms";
    click(*confirm);

    // Out of the list; their value files go unless something else names them.
    EXPECT_TRUE(waitUntil([&] { return setAsideIds() == QStringList{kept.id}; }, timeoutMs))
        << setAsideIds().join(u' ').toStdString();
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(file(dropped.valueFile())); }, timeoutMs));
    EXPECT_TRUE(QFileInfo::exists(file(named.valueFile()))) << "the journal set aside names it";
    EXPECT_TRUE(QFileInfo::exists(file(kept.valueFile())));
    EXPECT_TRUE(boardNotes().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Set-Aside Pins")).size() == 1; }, timeoutMs))
        << "the confirmation closes, the window stays with the pin left out";
    words = wordsOnceShown(window.geometry, QStringLiteral("set-aside-window-after-discard"), [](const QString& text) {
        return text.contains(QStringLiteral("Close")) && !text.contains(QStringLiteral("Drop this"));
    });
    EXPECT_TRUE(textOf(words).contains(QStringLiteral("Keep this long note"))) << textOf(words).toStdString();
    EXPECT_FALSE(textOf(words).contains(QStringLiteral("Drop this"))) << textOf(words).toStdString();
    EXPECT_TRUE(trayMenuText(QStringLiteral("set-aside-tray-one")).contains(QStringLiteral("Set-Aside Pins (1)")));

    // The one left out, now the first row, is pinned again from the same
    // window once ticked again.
    const std::optional<QPoint> keptNow = lowestWord(words, QStringLiteral("Keep"));
    ASSERT_TRUE(keptNow) << textOf(words).toStdString();
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(window.id)});
    click(*keptNow);
    run(QStringLiteral("xdotool"), {"key", "space"});
    ASSERT_NO_FATAL_FAILURE(pinAgainConfirmed(window, words));
    EXPECT_TRUE(waitUntil([&] { return boardNotes() == QStringList{kept.note}; }, timeoutMs))
        << boardNotes().join(u'|').left(300).toStdString();
    EXPECT_TRUE(waitUntil([&] { return setAside().isEmpty(); }, timeoutMs));
    EXPECT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Set-Aside Pins")).isEmpty(); }, timeoutMs));
    EXPECT_FALSE(trayMenuText(QStringLiteral("set-aside-tray-none")).contains(QStringLiteral("Set-Aside")));
}

// A picture that crashes Stikto when decoded (the test build's marker), set
// aside by an earlier run: the notice's Show… opens the window, whose row
// says it crashed Stikto; Return there closes it, and Pin Again asks first,
// Return taking the question's Cancel. Stikto runs on, and so does the next start.
TEST_F(SetAsideScenario, ReturnInTheWindowOnAPinThatCrashedStiktoCrashesNothing)
{
    QTemporaryDir folder;
    const QString sick = folder.path() + QStringLiteral("/sick.png");
    ASSERT_TRUE(TestSupport::writeFile(sick, TestSupport::filledPng({48, 30}, QColor(30, 160, 90)) +
                                                 NebrikShared::LaunchDiagnostics::decodeCrashMarker));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(QDir().mkpath(board()));
    ASSERT_TRUE(TestSupport::writeFile(
        file(StiktoApp::PendingPins::setAsideFileName),
        QJsonDocument(QJsonObject{{"version", 1},
                                  {"pins", QJsonArray{QJsonObject{{"id", id},
                                                                  {"kind", QStringLiteral("file")},
                                                                  {"value", sick},
                                                                  {"begun", 1},
                                                                  {"setAside",
                                                                   QStringLiteral("pinning it ended the program")}}}}})
            .toJson()));
    QProcessEnvironment armed = QProcessEnvironment::systemEnvironment();
    armed.insert(QStringLiteral("NEBRIK_CRASH_TEST"), QStringLiteral("decode"));
    m_stikto.setProcessEnvironment(armed);
    const auto stillSetAside = [&] { return setAsideIds() == QStringList{id}; };

    startUntilRestored(timeoutMs);
    ASSERT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Stikto")).size() == 1; }, timeoutMs));
    const StickerScenarios::WindowInfo notice = windowsNamed(QStringLiteral("Stikto")).first();
    QList<ShownWord> words =
        wordsOnceShown(notice.geometry, QStringLiteral("set-aside-crashed-notice"), QStringLiteral("Later"));
    const std::optional<QPoint> show = lowestWord(words, QStringLiteral("Show"));
    ASSERT_TRUE(show) << textOf(words).toStdString();
    click(*show);
    ASSERT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Set-Aside Pins")).size() == 1; }, timeoutMs));
    const StickerScenarios::WindowInfo window = windowsNamed(QStringLiteral("Set-Aside Pins")).first();
    words = wordsOnceShown(window.geometry, QStringLiteral("set-aside-crashed-row"), QStringLiteral("Close"));
    EXPECT_TRUE(textOf(words).contains(QStringLiteral("crashed Stikto"))) << textOf(words).toStdString();

    // Return, the focus where Show… left it.
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(window.id)});
    run(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "Return"});
    EXPECT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Set-Aside Pins")).isEmpty(); }, timeoutMs))
        << "Return takes Close";
    EXPECT_EQ(m_stikto.state(), QProcess::Running);
    EXPECT_TRUE(stillSetAside());
    EXPECT_TRUE(boardNotes().isEmpty());

    // Pin Again asks first; Return there takes Cancel.
    const QDBusMessage shown = action(QStringLiteral("showSetAside"));
    ASSERT_NE(shown.type(), QDBusMessage::ErrorMessage) << shown.errorMessage().toStdString();
    ASSERT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Set-Aside Pins")).size() == 1; }, timeoutMs));
    words = wordsOnceShown(window.geometry, QStringLiteral("set-aside-crashed-again"), QStringLiteral("Close"));
    const std::optional<QPoint> pinAgain = lowestWord(words, QStringLiteral("Again"));
    ASSERT_TRUE(pinAgain) << textOf(words).toStdString();
    click(*pinAgain);
    const std::optional<StickerScenarios::WindowInfo> question = questionOver(window);
    ASSERT_TRUE(question) << "Pin Again asks first";
    words = wordsOnceShown(question->geometry, QStringLiteral("set-aside-crashed-question"), QStringLiteral("Cancel"));
    EXPECT_TRUE(textOf(words).contains(QStringLiteral("crash again"))) << textOf(words).toStdString();
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(question->id)});
    run(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "Return"});
    EXPECT_TRUE(waitUntil([&] { return windowsNamed(QStringLiteral("Set-Aside Pins")).size() == 1; }, timeoutMs))
        << "the question closes, the window stays";
    StickerScenarios::screenshot(QStringLiteral("set-aside-crashed-after-return"));
    EXPECT_EQ(m_stikto.state(), QProcess::Running);
    EXPECT_TRUE(stillSetAside());

    // The next start runs too, the pin still set aside.
    ::kill(pid_t(m_stikto.processId()), SIGTERM);
    ASSERT_TRUE(m_stikto.waitForFinished(timeoutMs));
    EXPECT_EQ(m_stikto.exitStatus(), QProcess::NormalExit);
    startUntilRestored(timeoutMs);
    EXPECT_TRUE(
        trayMenuText(QStringLiteral("set-aside-crashed-next-start")).contains(QStringLiteral("Set-Aside Pins (1)")));
    EXPECT_EQ(m_stikto.state(), QProcess::Running);
    EXPECT_TRUE(stillSetAside());
    EXPECT_TRUE(boardNotes().isEmpty());
}

TEST_F(SetAsideScenario, ALinkedSetAsideListKeepsEveryValueFileOverTwoStarts)
{
    const SetAsidePin note{.note = QStringLiteral("Short note set aside")};
    const SetAsidePin first{.note = QStringLiteral("First long note. ") + QString(9600, u'f'), .inValueFile = true};
    const SetAsidePin second{.note = QStringLiteral("Second long note. ") + QString(9600, u's'), .inValueFile = true};
    ASSERT_NO_FATAL_FAILURE(writeSetAside({note, first, second}));
    // The list lives elsewhere; the board folder holds a link to it.
    const QString listPath = file(StiktoApp::PendingPins::setAsideFileName);
    const QString elsewhere = m_home.configHome() + QStringLiteral("/dotfiles/set-aside.json");
    ASSERT_TRUE(TestSupport::writeFile(elsewhere, TestSupport::readFile(listPath)));
    const QByteArray original = TestSupport::readFile(elsewhere);
    ASSERT_TRUE(QFile::remove(listPath));
    ASSERT_TRUE(QFile::link(elsewhere, listPath));
    const auto valueFilesThere = [&] {
        return QFile::exists(file(first.valueFile())) && QFile::exists(file(second.valueFile()));
    };

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const qsizetype logged = log().size();
        startUntilRestored(timeoutMs);
        // The start's sweep says why it removes nothing.
        EXPECT_TRUE(waitUntil(
            [&] { return log().mid(logged).contains(QStringLiteral("no value file of pending pins is removed")); },
            timeoutMs))
            << log().mid(logged).toStdString();
        // Its pins are offered as before, from a list of the folder's own.
        if (start == 1) {
            EXPECT_TRUE(waitUntil([&] { return !windowsNamed(QStringLiteral("Stikto")).isEmpty(); }, timeoutMs));
        }
        EXPECT_EQ(setAsideIds(), (QStringList{note.id, first.id, second.id}));
        StickerScenarios::screenshot(QStringLiteral("set-aside-linked-list-start-") + QString::number(start));
        EXPECT_TRUE(valueFilesThere());
        ::kill(pid_t(m_stikto.processId()), SIGTERM);
        ASSERT_TRUE(m_stikto.waitForFinished(timeoutMs));
    }
    EXPECT_TRUE(valueFilesThere());
    EXPECT_EQ(TestSupport::readFile(elsewhere), original) << "what the link points to is left alone";
    EXPECT_FALSE(QFileInfo(listPath).isSymLink());
    const QStringList kept =
        QDir(board()).entryList({StiktoApp::PendingPins::setAsideFileName + QStringLiteral(".link-*")},
                                QDir::Files | QDir::System);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(QFileInfo(file(kept[0])).symLinkTarget(), elsewhere);
}

}  // namespace
