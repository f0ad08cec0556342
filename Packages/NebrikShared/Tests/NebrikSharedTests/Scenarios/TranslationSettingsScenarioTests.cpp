// The translation section of the harness's settings window as a person meets
// it: the pair rows and a connection test of the on-device engine, a cloud
// engine added with its key in the desktop's keyring (read back with
// secret-tool), reordered by its grip and deleted, and the history tab over a
// prepared history file: newest first, searched, a row deleted, a card
// re-opened, everything cleared. Screenshots of both tabs in both appearances.
#include "RegionSessionScenario.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CaptureScenario;
using TestSupport::run;

namespace {

QPoint centreOf(const QJsonValue& rect)
{
    const QJsonArray r = rect.toArray();
    return QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt()).center();
}

bool press(const QPoint& p)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()),
                    QString::number(p.y()), QStringLiteral("click"), QStringLiteral("1")});
}

class TranslationSettingsScenario : public RegionSessionScenario {
protected:
    // Opens (or shows again) the translation section; its controls.
    std::optional<QJsonObject> settings(const QString& subTab = QStringLiteral("settings"),
                                        const QString& extra = QString())
    {
        const QString id = start(QStringLiteral("settings"),
                                 QStringLiteral("{'section': <'translation'>, 'subTab': <'%1'>%2}").arg(subTab, extra));
        const std::optional<QJsonObject> result = harness->waitForResult(id, timeoutMs);
        if (!result || result->value(QStringLiteral("result")).toString() != QLatin1String("settings"))
            return std::nullopt;
        return result->value(QStringLiteral("controls")).toObject();
    }
    // Asks again until `accept` holds; the last controls seen.
    QJsonObject waitForControls(const std::function<bool(const QJsonObject&)>& accept,
                                const QString& subTab = QStringLiteral("settings"))
    {
        QJsonObject last;
        TestSupport::waitUntil(
            [&] {
                last = settings(subTab).value_or(QJsonObject());
                return accept(last);
            },
            timeoutMs);
        return last;
    }
    static QJsonObject tab(const QJsonObject& controls, const QString& name = QStringLiteral("settings"))
    {
        return controls.value(name).toObject();
    }
    static QJsonArray packs(const QJsonObject& controls)
    {
        return tab(controls).value(QStringLiteral("packs")).toArray();
    }
    static QStringList packStates(const QJsonObject& controls)
    {
        QStringList states;
        for (const QJsonValue& each : packs(controls)) {
            const QJsonObject pack = each.toObject();
            states.append(pack.value(QStringLiteral("source")).toString() + QStringLiteral("→") +
                          pack.value(QStringLiteral("target")).toString() + QLatin1Char(' ') +
                          pack.value(QStringLiteral("status")).toString());
        }
        return states;
    }
    static QJsonObject engine(const QJsonObject& controls, const QString& id)
    {
        for (const QJsonValue& each : tab(controls).value(QStringLiteral("engines")).toArray())
            if (each.toObject().value(QStringLiteral("id")).toString() == id)
                return each.toObject();
        return {};
    }
    static QStringList engineIDs(const QJsonObject& controls)
    {
        QStringList ids;
        for (const QJsonValue& each : tab(controls).value(QStringLiteral("engines")).toArray())
            ids.append(each.toObject().value(QStringLiteral("id")).toString());
        return ids;
    }
    void screenshot(const QString& name)
    {
        const QString folder = TestSupport::screenshotDir();
        const QString path = grabRoot(folder.isEmpty() ? dir.path() : folder, name);
        EXPECT_FALSE(path.isEmpty());
        std::printf("screenshot: %s\n", qPrintable(path));
    }
    // "translation.providers" as the harness's defaults file holds it (data, in base64).
    QString storedProviders() const
    {
        QDirIterator files(home.configHome(), {QStringLiteral("defaults.json")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QJsonValue value = QJsonDocument::fromJson(TestSupport::readFile(files.next()))
                                         .object()
                                         .value(QStringLiteral("translation.providers"));
            if (value.isObject() && !value.toObject().isEmpty())
                return QString::fromUtf8(QByteArray::fromBase64(value.toObject().begin()->toString().toLatin1()));
        }
        return {};
    }
    QString dataFolder() const { return home.dataHome() + QStringLiteral("/app.nebrik.zelvar"); }
    QString historyFile() const { return dataFolder() + QStringLiteral("/translation-history.jsonl"); }
    QStringList historyIDs() const
    {
        QStringList ids;
        for (const QByteArray& line : TestSupport::readFile(historyFile()).split('\n'))
            if (!line.trimmed().isEmpty())
                ids.append(QJsonDocument::fromJson(line).object().value(QStringLiteral("id")).toString());
        return ids;
    }
    // Thirty entries, oldest first as the file keeps them: the oldest ten
    // are 20 to 29 days old, the rest of today; every third is a word.
    void writeHistory()
    {
        QByteArray data;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int n = 1; n <= 30; ++n) {
            const QDateTime at = n <= 10 ? now.addDays(-30 + n) : now.addSecs(-60 * (31 - n));
            const bool cat = n % 7 == 0;
            QJsonObject entry{{QStringLiteral("id"), QStringLiteral("E%1").arg(n, 2, 10, QLatin1Char('0'))},
                              {QStringLiteral("source"), cat ? QStringLiteral("el gato número %1").arg(n)
                                                             : QStringLiteral("la frase número %1").arg(n)},
                              {QStringLiteral("translation"), cat ? QStringLiteral("the cat number %1").arg(n)
                                                                  : QStringLiteral("sentence number %1").arg(n)},
                              {QStringLiteral("sourceLanguage"), QStringLiteral("es")},
                              {QStringLiteral("targetLanguage"), QStringLiteral("en")},
                              {QStringLiteral("engine"), QStringLiteral("Apertium")},
                              {QStringLiteral("createdAt"),
                               at.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"))},
                              {QStringLiteral("isWord"), n % 3 == 0}};
            data += QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
        }
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        ASSERT_TRUE(TestSupport::writeFile(historyFile(), data));
    }
};

}  // namespace

TEST_F(TranslationSettingsScenario, PairRowsShowTheirStatesAndTheOnDeviceTestPassesWithItsPair)
{
    launch({QStringLiteral("--default"), QStringLiteral("translation.targetLanguage=\"es\""),
            QStringLiteral("--default"), QStringLiteral("translation.secondaryLanguage=\"en\"")});
    QJsonObject controls = waitForControls([](const QJsonObject& c) {
        return packStates(c) == QStringList{"en→es installed", "es→en installed"};
    });
    ASSERT_EQ(packStates(controls), (QStringList{"en→es installed", "es→en installed"}));
    ASSERT_EQ(engineIDs(controls), QStringList{"apple"});
    EXPECT_TRUE(tab(controls).value(QStringLiteral("add")).isNull()) << "no add menu outside the clipboard product";
    ASSERT_TRUE(press(centreOf(engine(controls, "apple").value(QStringLiteral("test")))));
    controls = waitForControls([](const QJsonObject& c) {
        return engine(c, "apple").value(QStringLiteral("badge")).toString() == QLatin1String("passed");
    });
    const QString message = engine(controls, "apple").value(QStringLiteral("message")).toString();
    EXPECT_EQ(engine(controls, "apple").value(QStringLiteral("badge")).toString(), "passed") << message.toStdString();
    EXPECT_TRUE(message.startsWith(QStringLiteral("English → Spanish · "))) << message.toStdString();
    EXPECT_EQ(message.count(QStringLiteral(" · ")), 2) << message.toStdString();
    screenshot(QStringLiteral("translation-settings-light.png"));
}

TEST_F(TranslationSettingsScenario, PairsWithoutAnInstalledModeOfferTheirPackageOrSayUnsupported)
{
    launch({QStringLiteral("--default"), QStringLiteral("translation.targetLanguage=\"fr\""),
            QStringLiteral("--default"), QStringLiteral("translation.secondaryLanguage=\"es\""),
            QStringLiteral("--default"), QStringLiteral("appearanceMode=\"dark\"")});
    QJsonObject controls = waitForControls([](const QJsonObject& c) {
        return packStates(c) == QStringList{"es→fr downloadable", "fr→es downloadable"};
    });
    ASSERT_EQ(packStates(controls), (QStringList{"es→fr downloadable", "fr→es downloadable"}));
    screenshot(QStringLiteral("translation-packs-downloadable-dark.png"));
    // The first row's button: the second lies below the window's fold.
    ASSERT_TRUE(press(centreOf(packs(controls).at(0).toObject().value(QStringLiteral("download")))));
    // The install window names the pair's package.
    EXPECT_TRUE(TestSupport::waitUntil(
        [] {
            const auto r =
                run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--name"), QStringLiteral("Language Pair Needed")});
            return r.exitCode == 0 && !r.out.trimmed().isEmpty();
        },
        timeoutMs));
    controls = settings().value_or(QJsonObject());
    EXPECT_TRUE(packs(controls).at(0).toObject().value(QStringLiteral("downloading")).toBool());
    screenshot(QStringLiteral("translation-pack-window-dark.png"));
}

TEST_F(TranslationSettingsScenario, APairNoPackageGivesReadsUnsupported)
{
    launch({QStringLiteral("--default"), QStringLiteral("translation.targetLanguage=\"de\""),
            QStringLiteral("--default"), QStringLiteral("translation.secondaryLanguage=\"es\"")});
    const QJsonObject controls = waitForControls([](const QJsonObject& c) {
        return packStates(c) == QStringList{"es→de unsupported", "de→es unsupported"};
    });
    EXPECT_EQ(packStates(controls), (QStringList{"es→de unsupported", "de→es unsupported"}));
    screenshot(QStringLiteral("translation-packs-unsupported-light.png"));
}

TEST_F(TranslationSettingsScenario, ACloudEngineKeepsItsKeyInTheKeyringMovesByItsGripAndLeavesWithItsKey)
{
    run(QStringLiteral("secret-tool"), {"clear", "service", "app.nebrik.translation", "account", "openAI"});
    launch({QStringLiteral("--product"), QStringLiteral("nebrik")});
    QJsonObject controls = settings().value_or(QJsonObject());
    ASSERT_FALSE(tab(controls).value(QStringLiteral("add")).isNull());
    ASSERT_TRUE(press(centreOf(tab(controls).value(QStringLiteral("add")))));
    // The menu's first entry is OpenAI.
    ASSERT_TRUE(TestSupport::waitUntil(
        [] {
            return !run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                         QStringLiteral("stikto-capture-harness")})
                        .out.isEmpty();
        },
        timeoutMs));
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("Down"),
             QStringLiteral("Return")});
    controls = waitForControls([](const QJsonObject& c) { return tab(c).contains(QStringLiteral("editor")); });
    QJsonObject editor = tab(controls).value(QStringLiteral("editor")).toObject();
    ASSERT_EQ(editor.value(QStringLiteral("id")).toString(), "openAI");
    EXPECT_FALSE(editor.value(QStringLiteral("saveEnabled")).toBool());
    ASSERT_TRUE(press(centreOf(editor.value(QStringLiteral("key")))));
    xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("sk-scenario-42")});
    controls = waitForControls([](const QJsonObject& c) {
        return tab(c).value(QStringLiteral("editor")).toObject().value(QStringLiteral("saveEnabled")).toBool();
    });
    screenshot(QStringLiteral("translation-engine-editor-light.png"));
    ASSERT_TRUE(
        press(centreOf(tab(controls).value(QStringLiteral("editor")).toObject().value(QStringLiteral("save")))));
    controls = waitForControls([](const QJsonObject& c) { return engineIDs(c) == QStringList{"openAI", "apple"}; });
    ASSERT_EQ(engineIDs(controls), (QStringList{"openAI", "apple"}));
    EXPECT_TRUE(engine(controls, "openAI").value(QStringLiteral("default")).toBool());
    const auto lookup = [] {
        return run(QStringLiteral("secret-tool"), {"lookup", "service", "app.nebrik.translation", "account", "openAI"});
    };
    EXPECT_EQ(QString::fromUtf8(lookup().out).trimmed(), "sk-scenario-42");
    screenshot(QStringLiteral("translation-settings-nebrik-light.png"));

    // The on-device engine's grip dragged to the top.
    const QPoint grip = centreOf(engine(controls, "apple").value(QStringLiteral("grip")));
    const QPoint top = centreOf(engine(controls, "openAI").value(QStringLiteral("rect")));
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(grip.x()),
             QString::number(grip.y()), QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 8; ++step)
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(grip.x()),
                 QString::number(grip.y() + (top.y() - 10 - grip.y()) * step / 8)});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    controls = waitForControls([](const QJsonObject& c) { return engineIDs(c) == QStringList{"apple", "openAI"}; });
    EXPECT_EQ(engineIDs(controls), (QStringList{"apple", "openAI"}));
    EXPECT_TRUE(engine(controls, "apple").value(QStringLiteral("default")).toBool());
    EXPECT_FALSE(engine(controls, "openAI").value(QStringLiteral("default")).toBool());
    const QString stored = storedProviders();
    EXPECT_LT(stored.indexOf(QStringLiteral("\"apple\"")), stored.indexOf(QStringLiteral("\"openAI\"")))
        << stored.toStdString();

    ASSERT_TRUE(press(centreOf(engine(controls, "openAI").value(QStringLiteral("delete")))));
    controls = waitForControls([](const QJsonObject& c) { return engineIDs(c) == QStringList{"apple"}; });
    EXPECT_EQ(engineIDs(controls), QStringList{"apple"});
    EXPECT_TRUE(TestSupport::waitUntil([&] { return lookup().out.trimmed().isEmpty(); }, timeoutMs));
}

TEST_F(TranslationSettingsScenario, TheHistoryTabListsSearchesDeletesReopensAndClears)
{
    writeHistory();
    launch({QStringLiteral("--default"), QStringLiteral("translation.history.days=30")});
    QJsonObject controls = waitForControls(
        [](const QJsonObject& c) { return tab(c, "history").value(QStringLiteral("count")).toInt() == 30; },
        QStringLiteral("history"));
    QJsonObject history = tab(controls, "history");
    ASSERT_EQ(history.value(QStringLiteral("count")).toInt(), 30);
    const QJsonArray rows = history.value(QStringLiteral("rows")).toArray();
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.at(0).toObject().value(QStringLiteral("id")).toString(), "E30");
    EXPECT_EQ(rows.at(1).toObject().value(QStringLiteral("id")).toString(), "E29");
    screenshot(QStringLiteral("translation-history-light.png"));
    // Dark, asked of the open window, reports the same rows.
    const std::optional<QJsonObject> dark = settings(QStringLiteral("history"), QStringLiteral(", 'dark': <true>"));
    ASSERT_TRUE(dark.has_value());
    const QJsonArray darkRows = tab(*dark, "history").value(QStringLiteral("rows")).toArray();
    ASSERT_GE(darkRows.size(), 2);
    EXPECT_EQ(darkRows.at(1).toObject().value(QStringLiteral("id")).toString(), "E29");
    screenshot(QStringLiteral("translation-history-dark.png"));

    // A press and drag across the second row's source selects its words: the
    // desktop's primary selection holds them.
    const QRect second = [&] {
        const QJsonArray r = darkRows.at(1).toObject().value(QStringLiteral("rect")).toArray();
        return QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt());
    }();
    const QPoint start(std::max(second.left(), 0) + 14, second.top() + 16);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(start.x() + 40),
             QString::number(start.y())});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(start.x()),
             QString::number(start.y()), QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
             QStringLiteral("--sync"), QString::number(start.x() + 60), QString::number(start.y()),
             QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(start.x() + 400),
             QString::number(start.y()), QStringLiteral("mouseup"), QStringLiteral("1")});
    QString selected;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            selected = run(QStringLiteral("xclip"),
                           {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")})
                           .out.trimmed();
            return selected.endsWith(QStringLiteral("frase número 29")) &&
                   QStringLiteral("la frase número 29").endsWith(selected);
        },
        timeoutMs))
        << selected.toStdString();
    screenshot(QStringLiteral("translation-history-selection-dark.png"));

    // The hover delete of the newest row takes its line out of the file.
    const QJsonObject newest = rows.at(0).toObject();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
             QString::number(centreOf(newest.value(QStringLiteral("rect"))).x()),
             QString::number(centreOf(newest.value(QStringLiteral("rect"))).y())});
    ASSERT_TRUE(press(centreOf(newest.value(QStringLiteral("delete")))));
    EXPECT_TRUE(TestSupport::waitUntil([&] { return historyIDs().size() == 29; }, timeoutMs));
    EXPECT_FALSE(historyIDs().contains(QStringLiteral("E30")));

    // Typing "gato" keeps the cat rows.
    ASSERT_TRUE(press(centreOf(history.value(QStringLiteral("search")))));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("gato")});
    controls = waitForControls(
        [](const QJsonObject& c) { return tab(c, "history").value(QStringLiteral("count")).toInt() == 4; },
        QStringLiteral("history"));
    history = tab(controls, "history");
    EXPECT_EQ(history.value(QStringLiteral("count")).toInt(), 4);
    for (const QJsonValue& row : history.value(QStringLiteral("rows")).toArray())
        EXPECT_TRUE(row.toObject().value(QStringLiteral("source")).toString().contains(QStringLiteral("gato")));

    // "Open as card" shows a kept card.
    const QJsonObject cat = history.value(QStringLiteral("rows")).toArray().at(0).toObject();
    const int from = harness->lineCount();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
             QString::number(centreOf(cat.value(QStringLiteral("rect"))).x()),
             QString::number(centreOf(cat.value(QStringLiteral("rect"))).y())});
    ASSERT_TRUE(press(centreOf(cat.value(QStringLiteral("openCard")))));
    const std::optional<QJsonObject> opened = harness->waitFor(
        [](const QJsonObject& o) {
            return o.value(QStringLiteral("event")).toString() == QLatin1String("translationHistory");
        },
        from);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->value(QStringLiteral("opened")).toBool());
    const auto cardShown = [] {
        const auto r = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                       QStringLiteral("--name"), QStringLiteral("translation card")});
        return r.exitCode == 0 && !r.out.trimmed().isEmpty();
    };
    ASSERT_TRUE(TestSupport::waitUntil(cardShown, timeoutMs));
    screenshot(QStringLiteral("translation-history-card-light.png"));
    // The card stays: a click on the bare desktop leaves it (one more round
    // trip to the harness lets it see the click).
    ASSERT_TRUE(press(QPoint(1200, 760)));
    ASSERT_TRUE(settings(QStringLiteral("history")).has_value());
    EXPECT_TRUE(cardShown());

    // Clear All asks; confirming empties the file.
    ASSERT_TRUE(press(centreOf(history.value(QStringLiteral("clear")))));
    controls = waitForControls(
        [](const QJsonObject& c) {
            return tab(c, "history").value(QStringLiteral("confirmation")).toObject().contains(QStringLiteral("clear"));
        },
        QStringLiteral("history"));
    ASSERT_TRUE(press(centreOf(
        tab(controls, "history").value(QStringLiteral("confirmation")).toObject().value(QStringLiteral("clear")))));
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return historyIDs().isEmpty() && QFile::exists(historyFile()); }, timeoutMs));
    controls = waitForControls(
        [](const QJsonObject& c) { return tab(c, "history").value(QStringLiteral("count")).toInt() == 0; },
        QStringLiteral("history"));
    EXPECT_FALSE(tab(controls, "history").value(QStringLiteral("placeholder")).toString().isEmpty());
}

TEST_F(TranslationSettingsScenario, ChoosingSevenDaysDropsTheOlderLinesFromTheFile)
{
    writeHistory();
    launch();
    // The history group is scrolled into view by its anchor.
    ASSERT_TRUE(settings(QStringLiteral("settings"), QStringLiteral(", 'anchor': <'translationHistory'>")));
    const QRect window = windowGeometry({QStringLiteral("-name"), QStringLiteral("Settings")}).value_or(QRect());
    // The anchor's scroll may still be moving: wait until the picker stays put.
    QPoint last(-1, -1);
    QJsonObject controls = waitForControls([&](const QJsonObject& c) {
        const QJsonValue picker = tab(c).value(QStringLiteral("retention"));
        if (picker.isNull())
            return false;
        const QPoint now = centreOf(picker);
        const bool still = now == last;
        last = now;
        return still && window.contains(now);
    });
    const QJsonValue retention = tab(controls).value(QStringLiteral("retention"));
    ASSERT_TRUE(window.contains(centreOf(retention))) << "the picker is out of sight";
    ASSERT_EQ(historyIDs().size(), 30);
    // The picker's choices are 7, 30, 90, 365 days and forever; 30 is chosen.
    // A pop-up that opens late misses its keys: then it is closed and asked again.
    bool dropped = false;
    for (int attempt = 0; attempt < 4 && !dropped; ++attempt) {
        ASSERT_TRUE(press(centreOf(retention)));
        xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("250"), QStringLiteral("Up"),
                 QStringLiteral("Return")});
        dropped = TestSupport::waitUntil([&] { return historyIDs().size() == 20; }, timeoutMs / 4);
        if (!dropped)
            xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    }
    EXPECT_TRUE(dropped) << historyIDs().size();
    EXPECT_FALSE(historyIDs().contains(QStringLiteral("E10")));
    EXPECT_TRUE(historyIDs().contains(QStringLiteral("E11")));
}

// On a session bus with no Secret Service, in a process of its own: Save keeps
// the editor open with its message, and the list stays as it was.
TEST_F(TranslationSettingsScenario, WithoutASecretServiceSaveSaysSoAndChangesNothing)
{
    if (!qEnvironmentVariableIsSet("STIKTO_TRANSLATION_SETTINGS_CHILD")) {
        QTemporaryDir busDir;
        const QString config = busDir.filePath(QStringLiteral("session.conf"));
        ASSERT_TRUE(TestSupport::writeFile(
            config, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>\n"
                    "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" "
                    "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n"));
        const TestSupport::ProcessResult child = TestSupport::run(
            QStringLiteral("dbus-run-session"),
            {QStringLiteral("--config-file=") + config, QStringLiteral("--"), QCoreApplication::applicationFilePath(),
             QStringLiteral(
                 "--gtest_filter=TranslationSettingsScenario.WithoutASecretServiceSaveSaysSoAndChangesNothing")},
            240000, {}, QProcess::systemEnvironment() << QStringLiteral("STIKTO_TRANSLATION_SETTINGS_CHILD=1"));
        ASSERT_TRUE(child.finished);
        EXPECT_EQ(child.exitCode, 0) << child.out.toStdString() << child.err.toStdString();
        EXPECT_TRUE(child.out.contains("child ran")) << child.out.toStdString();
        return;
    }
    // The outer run holds the test monitors: the harness alone, on the whole screen.
    harness = std::make_unique<Harness>(home);
    harness->start({QStringLiteral("--product"), QStringLiteral("nebrik")});
    ASSERT_TRUE(harness->waitForEvent(QStringLiteral("ready")));
    QJsonObject controls = settings().value_or(QJsonObject());
    ASSERT_FALSE(tab(controls).value(QStringLiteral("add")).isNull());
    ASSERT_TRUE(press(centreOf(tab(controls).value(QStringLiteral("add")))));
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("150"), QStringLiteral("Down"),
             QStringLiteral("Return")});
    controls = waitForControls([](const QJsonObject& c) { return tab(c).contains(QStringLiteral("editor")); });
    ASSERT_TRUE(tab(controls).contains(QStringLiteral("editor")));
    ASSERT_TRUE(press(centreOf(tab(controls).value(QStringLiteral("editor")).toObject().value(QStringLiteral("key")))));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("sk-nowhere")});
    controls = waitForControls([](const QJsonObject& c) {
        return tab(c).value(QStringLiteral("editor")).toObject().value(QStringLiteral("saveEnabled")).toBool();
    });
    ASSERT_TRUE(
        press(centreOf(tab(controls).value(QStringLiteral("editor")).toObject().value(QStringLiteral("save")))));
    controls = waitForControls([](const QJsonObject& c) {
        return !tab(c).value(QStringLiteral("editor")).toObject().value(QStringLiteral("message")).toString().isEmpty();
    });
    EXPECT_FALSE(
        tab(controls).value(QStringLiteral("editor")).toObject().value(QStringLiteral("message")).toString().isEmpty());
    EXPECT_EQ(engineIDs(controls), QStringList{"apple"});
    EXPECT_TRUE(storedProviders().isEmpty() || !storedProviders().contains(QStringLiteral("openAI")));
    screenshot(QStringLiteral("translation-engine-editor-no-keyring-light.png"));
    std::printf("child ran\n");
    std::fflush(stdout);
}
