// stikto-translate-image run from outside on an English screenshot-like
// picture drawn by ImageMagick: Spanish text in plates over the source lines,
// the run's stage lines in order, and one history line naming the on-device
// engine.
#include "TestSupport/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString program()
{
    return TestSupport::binaryDir() + QStringLiteral("/Packages/NebrikShared/stikto-translate-image");
}

QRectF rectOf(const QJsonObject& element)
{
    const QJsonArray rect = element["geometry"]["rect"]["_0"].toArray();
    const QJsonArray origin = rect[0].toArray();
    const QJsonArray size = rect[1].toArray();
    return {origin[0].toDouble(), origin[1].toDouble(), size[0].toDouble(), size[1].toDouble()};
}

TEST(TranslateImageProcess, AnEnglishScreenshotBecomesSpanishPlatesOverItsLines)
{
    for (const char* tool : {"apertium", "tesseract", "convert"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is missing; scripts/setup installs it";
    }
    TestSupport::ScopedHome home;
    QTemporaryDir folder;
    const QString picture = folder.filePath("english.png");
    const TestSupport::ProcessResult drawn =
        TestSupport::run("convert", {"-size", "1000x300", "xc:#F4F6FA", "-fill", "#1E2430", "-font", "DejaVu-Sans",
                                     "-pointsize", "30", "-annotate", "+40+80", "The black cat sleeps in the house.",
                                     "-annotate", "+40+220", "My dog eats in the kitchen.", picture});
    ASSERT_EQ(drawn.exitCode, 0) << drawn.err.toStdString();

    const QString history = folder.filePath("history.jsonl");
    const TestSupport::ProcessResult result =
        TestSupport::run(program(), {"--history", history, picture, "es", "en-US"}, 120000, {},
                         home.environment() << "QT_QPA_PLATFORM=offscreen");
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0) << result.out.toStdString() << result.err.toStdString();
    const QJsonObject output = QJsonDocument::fromJson(result.out).object();

    EXPECT_EQ(output["target"].toString(), "es");
    const QString translated = output["translatedText"].toString();
    EXPECT_TRUE(translated.contains("gato") && translated.contains("cocina")) << translated.toStdString();
    const QJsonArray elements = output["elements"].toArray();
    ASSERT_EQ(elements.size(), 2);
    // Each plate covers the middle of its source line (baselines at 80 and 220).
    EXPECT_TRUE(rectOf(elements[0].toObject()).contains(QPointF(200, 70))) << result.out.toStdString();
    EXPECT_TRUE(rectOf(elements[1].toObject()).contains(QPointF(200, 210)));
    EXPECT_LT(rectOf(elements[0].toObject()).bottom(), rectOf(elements[1].toObject()).top());

    QStringList stages;
    for (const QJsonValue& line : output["stages"].toArray())
        stages.append(line.toString().section(' ', 1, 1));
    QStringList expected{"ocr.begin",    "ocr.vision",  "ocr.group",   "service.enter",    "provider.resolve",
                         "detect",       "cache",       "engine.call", "apple.packStatus", "engine.done",
                         "service.done", "layout.runs", "layout"};
    QStringList ours;
    for (const QString& stage : stages)
        if (expected.contains(stage))
            ours.append(stage);
    EXPECT_EQ(ours, expected);

    QFile file(history);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    const QJsonObject entry = QJsonDocument::fromJson(lines[0]).object();
    EXPECT_EQ(entry["engine"].toString(), "On-device (Apertium)");
    EXPECT_EQ(entry["targetLanguage"].toString(), "es");
    EXPECT_FALSE(entry["isWord"].toBool());
}

}  // namespace
