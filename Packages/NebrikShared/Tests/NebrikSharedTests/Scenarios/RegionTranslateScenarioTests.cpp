// Translating a region in the editor as a person meets it: a picture of
// sentences drawn by ImageMagick, the translate button, the text read back
// from the screen, the translate row's status and its language menu with a
// stand-in apertium that has only some pairs.
#include "RegionAnnotationScenario.h"
#include "TestSupport/FakeApertium.h"
#include "TestSupport/ScreenText.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace CaptureScenario;

TEST_F(RegionAnnotationScenario, TranslateShowsTheEnglishOfSpanishSentencesInPlace)
{
    if (!QFile::exists(QStringLiteral("/usr/share/apertium/modes/spa-eng.mode")))
        GTEST_SKIP() << "apertium-eng-spa is not installed";
    // Two sentences drawn as a page of a document would show them.
    const QString spanish = dir.filePath(QStringLiteral("spanish.png"));
    ASSERT_EQ(run(QStringLiteral("convert"),
                  {QStringLiteral("-size"), QStringLiteral("560x170"), QStringLiteral("xc:#F2E6C8"),
                   QStringLiteral("-fill"), QStringLiteral("#1E1E1E"), QStringLiteral("-font"),
                   QStringLiteral("DejaVu-Sans"), QStringLiteral("-pointsize"), QStringLiteral("34"),
                   QStringLiteral("-annotate"), QStringLiteral("+24+62"), QStringLiteral("El gato negro duerme."),
                   QStringLiteral("-annotate"), QStringLiteral("+24+132"), QStringLiteral("La casa es grande."),
                   spanish},
                  TestSupport::helperTimeoutMs)
                  .exitCode,
              0);
    fixtures.push_back(std::make_unique<Fixture>(
        QStringList{QStringLiteral("--geometry"), QStringLiteral("560x170+40+120"), QStringLiteral("image"), spanish}));
    const std::optional<QRect> body = windowGeometry({QStringLiteral("-id"), hex(fixtures[0]->window)});
    ASSERT_TRUE(body);
    launch();

    QString id;
    const QRect region = body->adjusted(4, 4, -4, -4);
    const QJsonObject editor = openEditor(region, id);
    click(rectOf(editor.value(QStringLiteral("buttons")).toObject().value(QStringLiteral("translate"))).center());
    QString read;
    EXPECT_TRUE(TestSupport::waitUntil(
        [&] {
            const QImage screen(root("translated.png"));
            const QString crop = dir.filePath(QStringLiteral("translated-crop.png"));
            screen.copy(region).save(crop);
            read = QString::fromUtf8(TestSupport::readPicture(crop).out).simplified();
            return read.contains(QStringLiteral("black cat"), Qt::CaseInsensitive);
        },
        2 * timeoutMs))
        << read.toStdString();
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-translate-english")).isEmpty());
}

TEST_F(RegionAnnotationScenario, TheTranslateRowsLanguageMenuShowsWhatNoInstalledPairReachesAsOff)
{
    // The installed pair translates English into Spanish alone; the editor
    // translates Spanish text into English, which needs the pair's other half.
    TestSupport::FakeApertium apertium({"eng-spa"});
    const QString spanish = dir.filePath(QStringLiteral("spanish.png"));
    showSpanishPicture(spanish);
    fixtures.push_back(std::make_unique<Fixture>(
        QStringList{QStringLiteral("--geometry"), QStringLiteral("560x150+40+120"), QStringLiteral("image"), spanish}));
    const std::optional<QRect> body = windowGeometry({QStringLiteral("-id"), hex(fixtures[0]->window)});
    ASSERT_TRUE(body);
    launch({QStringLiteral("--default"), QStringLiteral("translation.targetLanguage=\"en\"")});

    QString id;
    const QJsonObject editor = openEditor(body->adjusted(4, 4, -4, -4), id);
    click(rectOf(editor.value(QStringLiteral("buttons")).toObject().value(QStringLiteral("translate"))).center());
    // The translate row's place, once it shows.
    const auto controls = [&] {
        const Call call =
            callHarness(QStringLiteral("Start"), {QStringLiteral("editorControls"), QStringLiteral("{}")});
        const std::optional<QJsonObject> result = call.ok ? resultOf(startedId(call)) : std::nullopt;
        return result ? result->value(QStringLiteral("controls")).toObject() : QJsonObject();
    };
    // The run ends asking for the pair's other half, having read the text's language.
    QJsonObject row;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            row = controls();
            return row.value(QStringLiteral("status")).toString() ==
                   QStringLiteral("The language data for Spanish \u2192 English is not installed.");
        },
        2 * timeoutMs))
        << row.value(QStringLiteral("status")).toString().toStdString();
    EXPECT_TRUE(waitForStillScreen(dir.path()));
    click(rectOf(controls().value(QStringLiteral("translateTargets"))).center());
    QJsonArray items;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            items = controls().value(QStringLiteral("targetItems")).toArray();
            return !items.isEmpty();
        },
        timeoutMs));
    // The line that says why, off, then the twenty languages and the default's entry.
    ASSERT_EQ(items.size(), 22);
    EXPECT_EQ(items[0].toObject().value(QStringLiteral("title")).toString(),
              QStringLiteral("Dimmed languages cannot be reached with the installed language pairs"));
    EXPECT_FALSE(items[0].toObject().value(QStringLiteral("enabled")).toBool());
    QStringList on, off, checked;
    for (qsizetype i = 1; i <= 20; ++i) {
        const QJsonObject item = items[i].toObject();
        const QString title = item.value(QStringLiteral("title")).toString();
        if (item.value(QStringLiteral("enabled")).toBool())
            on.append(title);
        else
            off.append(title);
        if (item.value(QStringLiteral("checked")).toBool())
            checked.append(title);
    }
    // Nothing translates the Spanish text yet: English, chosen, stays as it is.
    EXPECT_EQ(on, QStringList{QStringLiteral("English")});
    EXPECT_EQ(off.size(), 19);
    EXPECT_EQ(checked, QStringList{QStringLiteral("English")});
    // Each dimmed language says which it is: a package away, or no pair at all.
    EXPECT_TRUE(off.contains(QStringLiteral("French — install apertium-fr-es"))) << off.join('|').toStdString();
    EXPECT_TRUE(off.contains(QStringLiteral("Italian — install apertium-spa-ita"))) << off.join('|').toStdString();
    EXPECT_TRUE(off.contains(QStringLiteral("German — no language pair in this system")))
        << off.join('|').toStdString();
    EXPECT_TRUE(off.contains(QStringLiteral("Japanese — no language pair in this system")))
        << off.join('|').toStdString();
    EXPECT_TRUE(off.contains(QStringLiteral("Spanish"))) << off.join('|').toStdString();
    EXPECT_TRUE(waitForStillScreen(dir.path()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-translate-languages-unreachable")).isEmpty());
    key(QStringLiteral("Escape"));
}

TEST_F(RegionAnnotationScenario, EnglishTextIntoEnglishNamesOnlyTheTargetsApertiumHasAndIsNoError)
{
    if (!QFile::exists(QStringLiteral("/usr/share/apertium/modes/eng-spa.mode")))
        GTEST_SKIP() << "apertium-eng-spa is not installed";
    // English sentences on an English desktop: the text is already in the target.
    const QString english = dir.filePath(QStringLiteral("english.png"));
    ASSERT_EQ(run(QStringLiteral("convert"),
                  {QStringLiteral("-size"), QStringLiteral("531x163"), QStringLiteral("xc:#FFFFFF"),
                   QStringLiteral("-fill"), QStringLiteral("#111111"), QStringLiteral("-font"),
                   QStringLiteral("DejaVu-Sans"), QStringLiteral("-pointsize"), QStringLiteral("32"),
                   QStringLiteral("-annotate"), QStringLiteral("+22+60"), QStringLiteral("The black cat sleeps."),
                   QStringLiteral("-annotate"), QStringLiteral("+22+126"), QStringLiteral("The house is big."),
                   english},
                  TestSupport::helperTimeoutMs)
                  .exitCode,
              0);
    fixtures.push_back(std::make_unique<Fixture>(
        QStringList{QStringLiteral("--geometry"), QStringLiteral("531x163+40+120"), QStringLiteral("image"), english}));
    const std::optional<QRect> body = windowGeometry({QStringLiteral("-id"), hex(fixtures[0]->window)});
    ASSERT_TRUE(body);
    launch({QStringLiteral("--default"), QStringLiteral("translation.targetLanguage=\"en\""),
            QStringLiteral("--default"), QStringLiteral("ocrRecognitionLanguages=[\"en-US\"]")});

    QString id;
    const QJsonObject editor = openEditor(body->adjusted(4, 4, -4, -4), id);
    click(rectOf(editor.value(QStringLiteral("buttons")).toObject().value(QStringLiteral("translate"))).center());
    QJsonObject row;
    const auto controls = [&] {
        const Call call =
            callHarness(QStringLiteral("Start"), {QStringLiteral("editorControls"), QStringLiteral("{}")});
        const std::optional<QJsonObject> result = call.ok ? resultOf(startedId(call)) : std::nullopt;
        return result ? result->value(QStringLiteral("controls")).toObject() : QJsonObject();
    };
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            row = controls();
            return row.value(QStringLiteral("status")).toString().startsWith(QStringLiteral("Already in English"));
        },
        2 * timeoutMs))
        << row.value(QStringLiteral("status")).toString().toStdString();
    // Spanish, the one target the installed pair has, and no other promise.
    EXPECT_EQ(row.value(QStringLiteral("status")).toString(),
              QStringLiteral("Already in English. Available in the globe menu \u201CTranslate into\u201D: Spanish."));
    // Drawn in the row's quiet grey, not in the red of a failure.
    EXPECT_TRUE(waitForStillScreen(dir.path()));
    const QImage status = QImage(root("status.png")).copy(rectOf(row.value(QStringLiteral("statusRect"))));
    ASSERT_FALSE(status.isNull());
    int red = 0, ink = 0;
    for (int y = 0; y < status.height(); ++y)
        for (int x = 0; x < status.width(); ++x) {
            const QColor c = status.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 110 && c.blue() < 110)
                ++red;
            if (std::abs(c.red() - status.pixelColor(0, 0).red()) > 40)
                ++ink;
        }
    EXPECT_GT(ink, 0) << "the status shows";
    EXPECT_EQ(red, 0);
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-translate-already-english")).isEmpty());

    // The language menu says the same from the text's own language: no
    // package of the distribution translates English into French or Italian.
    click(rectOf(controls().value(QStringLiteral("translateTargets"))).center());
    QJsonArray items;
    ASSERT_TRUE(TestSupport::waitUntil(
        [&] {
            items = controls().value(QStringLiteral("targetItems")).toArray();
            return !items.isEmpty();
        },
        timeoutMs));
    QStringList titles;
    for (const QJsonValue& item : items)
        titles.append(item.toObject().value(QStringLiteral("title")).toString());
    const std::string all = titles.join('|').toStdString();
    for (const char* none : {"French", "Italian", "German"})
        EXPECT_TRUE(titles.contains(QStringLiteral("%1 \u2014 no language pair in this system").arg(none))) << all;
    EXPECT_TRUE(titles.contains(QStringLiteral("Spanish"))) << all;
    EXPECT_TRUE(waitForStillScreen(dir.path()));
    EXPECT_FALSE(TestSupport::takeScreenshot(QStringLiteral("region-translate-english-languages")).isEmpty());
    key(QStringLiteral("Escape"));
}
