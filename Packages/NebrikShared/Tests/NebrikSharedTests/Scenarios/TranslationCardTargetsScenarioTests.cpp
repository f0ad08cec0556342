// What a translation card offers to translate into, as a person meets it: the
// default target a pair reaches or a package would, a German desktop's first
// translation, the quick picks for text already in the target, the language
// menu's dimmed entries with what would reach them, and the title of a pair
// that failed, with the real apertium or a stand-in that has only some pairs.
#include "TestSupport/FakeApertium.h"
#include "TestSupport/ScreenText.h"
#include "TranslationCardScenario.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace CaptureScenario;

TEST_F(TranslationCardScenario, AMissingPairAsksForItsPackAndADefaultNoPairReachesGivesWay)
{
    struct Case {
        const char* target;
        const char* status;
        const char* logged;
        const char* screenshot;
    };
    // apertium-fr-es is a package of the distribution, not installed here; no
    // package translates Spanish into German, so the default German gives way
    // to English, which is installed.
    for (const Case& c : {Case{"fr", "needsPack", "needs language pack es→fr", "translation-card-needs-pack"},
                          Case{"de", "ready", "es \u2192 de has no pair here \u2014 into en",
                               "translation-card-default-unreachable"}}) {
        SCOPED_TRACE(c.target);
        launch({QStringLiteral("--default"), QStringLiteral("ocrRecognitionLanguages=[\"en-US\"]"),
                QStringLiteral("--default"), QStringLiteral("translation.targetLanguage=\"%1\"").arg(c.target)});
        const QString id = openPicture();
        const std::optional<QJsonObject> translated = cardEvent(QStringLiteral("translated"), id);
        ASSERT_TRUE(translated);
        EXPECT_EQ(translated->value(QStringLiteral("status")).toString(), QLatin1String(c.status))
            << translated->value(QStringLiteral("message")).toString().toStdString();
        if (QLatin1String(c.status) == QLatin1String("ready")) {
            EXPECT_EQ(translated->value(QStringLiteral("target")).toString(), QStringLiteral("en"));
            EXPECT_TRUE(translated->value(QStringLiteral("text"))
                            .toString()
                            .contains(QStringLiteral("dog"), Qt::CaseInsensitive))
                << translated->value(QStringLiteral("text")).toString().toStdString();
        }
        // The run's last log line may follow the card's answer.
        QString log;
        EXPECT_TRUE(TestSupport::waitUntil(
            [&] {
                log = QString::fromUtf8(TestSupport::readFile(
                    home.stateHome() + QStringLiteral("/app.nebrik.zelvar/Logs/translation.log")));
                return log.contains(QString::fromUtf8(c.logged));
            },
            timeoutMs))
            << log.toStdString();
        EXPECT_TRUE(waitForStillScreen(dir.path()));
        EXPECT_FALSE(TestSupport::takeScreenshot(QString::fromLatin1(c.screenshot)).isEmpty());
        harness.reset();
    }
}

TEST_F(TranslationCardScenario, AGermanDesktopsFirstTranslationOfEnglishTextDoesNotFail)
{
    // A German desktop: German is the default target, and no pair of the
    // distribution translates English into it. The installed pair reaches Spanish.
    const QString english = englishPicture();
    launch({QStringLiteral("--default"), QStringLiteral("ocrRecognitionLanguages=[\"en-US\"]"),
            QStringLiteral("--default"), QStringLiteral("appLanguage=\"de\"")},
           {QStringLiteral("LANGUAGE=de"), QStringLiteral("LANG=de_DE.UTF-8")});
    const QString id = openPicture(english);
    const std::optional<QJsonObject> translated = cardEvent(QStringLiteral("translated"), id);
    ASSERT_TRUE(translated);
    EXPECT_TRUE(translated->value(QStringLiteral("ok")).toBool())
        << translated->value(QStringLiteral("message")).toString().toStdString();
    EXPECT_EQ(translated->value(QStringLiteral("target")).toString(), QStringLiteral("es"));
    const QString spanish = translated->value(QStringLiteral("text")).toString();
    EXPECT_TRUE(spanish.contains(QStringLiteral("perro"), Qt::CaseInsensitive)) << spanish.toStdString();
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            return controls().value(QStringLiteral("titleText")).toString() == QStringLiteral("Englisch → Spanisch");
        },
        timeoutMs))
        << controls().value(QStringLiteral("titleText")).toString().toStdString();
    EXPECT_TRUE(waitForStillScreen(dir.path()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-german-desktop")).isEmpty());
}

TEST_F(TranslationCardScenario, EnglishTextIntoEnglishOffersOnlyTheTargetsThatCanBeReached)
{
    // English text on an English desktop: the card asks for a target, and
    // with the distribution's English ↔ Spanish pair Spanish is the one choice.
    const QString english = englishPicture();
    launchEnglish();
    const QString id = openPicture(english);
    const std::optional<QJsonObject> asked = cardEvent(QStringLiteral("translated"), id);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->value(QStringLiteral("status")).toString(), QStringLiteral("needsTarget"));
    QJsonArray picks;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            picks = controls().value(QStringLiteral("targetPicks")).toArray();
            return !picks.isEmpty();
        },
        timeoutMs));
    QStringList names;
    for (const QJsonValue& pick : picks)
        names.append(pick.toObject().value(QStringLiteral("text")).toString());
    EXPECT_EQ(names, QStringList{QStringLiteral("Spanish")});
    EXPECT_TRUE(waitForStillScreen(dir.path()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-quick-picks")).isEmpty());

    // The pick translates at once.
    const int from = harness->lineCount();
    click(rectOf(picks.first().toObject().value(QStringLiteral("rect"))).center());
    const std::optional<QJsonObject> translated = cardEvent(QStringLiteral("translated"), id, from);
    ASSERT_TRUE(translated);
    EXPECT_TRUE(translated->value(QStringLiteral("ok")).toBool())
        << translated->value(QStringLiteral("message")).toString().toStdString();
    EXPECT_EQ(translated->value(QStringLiteral("target")).toString(), QStringLiteral("es"));
}

TEST_F(TranslationCardScenario, AFrenchTargetAsksForItsPackAndDownloadOpensItsInstaller)
{
    // No installed pair reaches French, so the card's menu offers it off: the
    // target comes from the settings.
    launch({QStringLiteral("--default"), QStringLiteral("ocrRecognitionLanguages=[\"en-US\"]"),
            QStringLiteral("--default"), QStringLiteral("translation.targetLanguage=\"fr\"")});
    const QString id = openPicture();
    // apertium-fr-es is a package of the distribution, not installed here.
    const std::optional<QJsonObject> french = cardEvent(QStringLiteral("translated"), id);
    ASSERT_TRUE(french);
    EXPECT_EQ(french->value(QStringLiteral("status")).toString(), QLatin1String("needsPack"));
    const QJsonObject at = controls();
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-needs-pack-french")).isEmpty());

    // Download: the installer's window names the package (and nothing installs it here).
    click(centerOf(at, "download"));
    QString installer;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            const auto found =
                run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--name"), QStringLiteral("Language Pair Needed")});
            installer = QString::fromUtf8(found.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
            return !installer.isEmpty();
        },
        timeoutMs));
    // Read as a person reads it (the window waits with a moving mark: no still screen).
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const QString grab = grabRoot(dir.path(), QStringLiteral("installer.png"));
            const std::optional<QRect> where = windowGeometry({QStringLiteral("-id"), installer});
            if (!where)
                return false;
            const QString cropped = dir.filePath(QStringLiteral("installer-crop.png"));
            run(QStringLiteral("convert"),
                {crop(grab, *where), QStringLiteral("-resize"), QStringLiteral("200%"), cropped});
            const auto ocr = TestSupport::readPicture(cropped);
            return QString::fromUtf8(ocr.out).contains(QStringLiteral("apertium-fr-es"));
        },
        timeoutMs));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-pack-installer")).isEmpty());
}

TEST_F(TranslationCardScenario, TheLanguagesNoInstalledPairReachesAreOffInTheCardsMenuUnderTheReason)
{
    // The installed pairs translate Spanish into English and Italian.
    TestSupport::FakeApertium apertium({"eng-spa", "spa-eng", "spa-ita"});
    launchEnglish();
    const QString id = openPicture();
    ASSERT_TRUE(cardEvent(QStringLiteral("translated"), id));
    click(centerOf(controls(), "language"));
    QJsonObject open;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            open = controls();
            return open.value(QStringLiteral("languageItems")).toObject().size() == 20;
        },
        timeoutMs));
    EXPECT_EQ(open.value(QStringLiteral("languageNote")).toString(),
              QStringLiteral("Dimmed languages cannot be reached with the installed language pairs"));
    // Every language but English and Italian is off; Spanish, the text's own, among them.
    QStringList off;
    for (const QJsonValue& code : open.value(QStringLiteral("languageOff")).toArray())
        off.append(code.toString());
    EXPECT_EQ(off.size(), 18) << off.join(' ').toStdString();
    EXPECT_FALSE(off.contains(QStringLiteral("it")));
    EXPECT_FALSE(off.contains(QStringLiteral("en")));
    EXPECT_TRUE(off.contains(QStringLiteral("es")) && off.contains(QStringLiteral("fr")) &&
                off.contains(QStringLiteral("de")));
    // Each dimmed language says which it is: a package away, or no pair at all.
    const QJsonObject titles = open.value(QStringLiteral("languageTitles")).toObject();
    EXPECT_EQ(titles.value(QStringLiteral("fr")).toString(), QStringLiteral("French — install apertium-fr-es"));
    EXPECT_EQ(titles.value(QStringLiteral("pt")).toString(), QStringLiteral("Portuguese — install apertium-es-pt"));
    for (const char* code : {"de", "ja", "ko", "zh-Hans", "ar", "th", "vi", "tr"})
        EXPECT_TRUE(
            titles.value(QLatin1String(code)).toString().endsWith(QStringLiteral(" — no language pair in this system")))
            << code << ": " << titles.value(QLatin1String(code)).toString().toStdString();
    EXPECT_EQ(titles.value(QStringLiteral("es")).toString(), QStringLiteral("Spanish"));
    EXPECT_TRUE(waitForStillScreen(dir.path()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-languages-unreachable")).isEmpty());

    // A click on French does nothing: the menu stays open; Italian is taken.
    const QJsonObject items = open.value(QStringLiteral("languageItems")).toObject();
    click(rectOf(items.value(QStringLiteral("fr"))).center());
    EXPECT_TRUE(waitForStillScreen(dir.path()));
    EXPECT_EQ(controls().value(QStringLiteral("languageItems")).toObject().size(), 20);
    const int from = harness->lineCount();
    click(rectOf(items.value(QStringLiteral("it"))).center());
    const std::optional<QJsonObject> italian = cardEvent(QStringLiteral("translated"), id, from);
    ASSERT_TRUE(italian);
    EXPECT_EQ(italian->value(QStringLiteral("target")).toString(), QStringLiteral("it"));
    EXPECT_TRUE(
        TestSupport::waitUntil([&] { return !controls().contains(QStringLiteral("languageItems")); }, timeoutMs));
}

TEST_F(TranslationCardScenario, TheTitleNamesTheLanguageChosenAndSaysWhenThereIsNothingToTranslate)
{
    // A stand-in apertium with a pair from Spanish into German that fails
    // once the first translation is in.
    TestSupport::FakeApertium apertium({"eng-spa", "spa-eng", "spa-deu"});
    launchEnglish();
    const QString id = openPicture();
    ASSERT_TRUE(cardEvent(QStringLiteral("translated"), id));
    apertium.setBehaviour(QStringLiteral("fail"));
    const auto titleIs = [&](const QString& text) {
        return TestSupport::waitUntil([&] { return controls().value(QStringLiteral("titleText")).toString() == text; },
                                      timeoutMs);
    };
    EXPECT_TRUE(titleIs(QStringLiteral("Spanish → English")));

    // German from the card's menu, where the engine fails: the title names
    // the pair that failed, not the last one that worked.
    const int from = harness->lineCount();
    click(centerOf(controls(), "language"));
    QJsonObject items;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            items = controls().value(QStringLiteral("languageItems")).toObject();
            return items.contains(QStringLiteral("de"));
        },
        timeoutMs));
    click(rectOf(items.value(QStringLiteral("de"))).center());
    const std::optional<QJsonObject> german = harness->waitFor(
        [&](const QJsonObject& o) {
            return o.value(QStringLiteral("what")).toString() == QLatin1String("translated") &&
                   o.value(QStringLiteral("id")).toString() == id;
        },
        from);
    ASSERT_TRUE(german);
    EXPECT_EQ(german->value(QStringLiteral("status")).toString(), QLatin1String("failed"));
    EXPECT_TRUE(german->value(QStringLiteral("message")).toString().contains(QStringLiteral("German")))
        << german->value(QStringLiteral("message")).toString().toStdString();
    EXPECT_TRUE(titleIs(QStringLiteral("Spanish → German")))
        << controls().value(QStringLiteral("titleText")).toString().toStdString();
    EXPECT_TRUE(waitForStillScreen(dir.path()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-title-german")).isEmpty());

    // The source emptied: the title says there is nothing to translate.
    click(centerOf(controls(), "source"));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace"), QStringLiteral("Return")});
    EXPECT_TRUE(titleIs(QStringLiteral("There is no text to translate.")))
        << controls().value(QStringLiteral("titleText")).toString().toStdString();
    EXPECT_TRUE(waitForStillScreen(dir.path()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("translation-card-title-nothing")).isEmpty());
}
