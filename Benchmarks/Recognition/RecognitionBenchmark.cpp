// Whole-text recognition of a 1920 × 1080 screenshot-like image with 30 lines of
// text, through the program's recogniser (image bytes in, text out on the main
// thread), beside the tesseract command line on the same PNG and languages. Each
// iteration runs both, in alternating order, so that the load of a shared
// machine weighs on both alike. The goal: the program within 1.1 times the
// command line.
//
// Counters: cli_s, the command line's mean time, run as a user would (its
// OpenMP threads free); cli_1thread_s, the command line with OMP_THREAD_LIMIT=1,
// the like-for-like comparison with the program's single-threaded workers;
// ratio and ratio_1thread, the program's time over each; same_words, 1 when
// the program read the same words as the command line; first_s, the program's
// first recognition in this run, with the module opened and the engine made.
#include "NebrikCore/Translation/OCROutcome.h"
#include "NebrikShared/Shared/TextRecognition/VisionTextRecognizer.h"
#include "Platform/Recognition/RecognitionLanguages.h"
#include "Platform/Recognition/TextRecognition.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using NebrikShared::VisionTextRecognizer;

namespace {

// Something like a screenshot of a document window: a title bar, a sidebar of
// short labels, and a page of 30 lines of prose in two fonts.
QImage screenshot()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    // No resolution in the file: both sides estimate it from the text.
    image.setDotsPerMeterX(0);
    image.setDotsPerMeterY(0);
    image.fill(QColor(246, 247, 249));
    QPainter painter(&image);
    painter.fillRect(0, 0, 1920, 44, QColor(222, 226, 232));
    painter.fillRect(0, 44, 300, 1036, QColor(235, 238, 242));
    painter.setPen(QColor(30, 32, 36));
    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPixelSize(17);
    painter.setFont(sans);
    painter.drawText(24, 29, QStringLiteral("Quarterly planning - Notes"));
    const QStringList labels{"Inbox", "Drafts", "Projects", "Archive", "Shared with me", "Recent"};
    for (int i = 0; i < labels.size(); ++i)
        painter.drawText(28, 100 + 40 * i, labels[i]);
    const QStringList words{"budget",  "review", "meeting",  "schedule", "delivery", "customer", "invoice",
                            "quarter", "design", "release",  "testing",  "support",  "feature",  "report",
                            "team",    "launch", "planning", "numbers",  "contract", "office",   "update"};
    QRandomGenerator random(20240601);
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPixelSize(16);
    for (int line = 0; line < 30; ++line) {
        QStringList text;
        const int count = 6 + int(random.bounded(7));
        for (int w = 0; w < count; ++w)
            text << words[int(random.bounded(int(words.size())))];
        text.first()[0] = text.first()[0].toUpper();
        painter.setFont(line % 7 == 6 ? mono : sans);
        painter.drawText(360, 90 + 32 * line, text.join(QLatin1Char(' ')) + QLatin1Char('.'));
    }
    return image;
}

struct Fixture {
    QTemporaryDir dir;
    QString path;
    QByteArray png;
    Fixture()
    {
        path = dir.filePath(QStringLiteral("screenshot.png"));
        const QImage image = screenshot();
        image.save(path, "PNG");
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

QStringList words(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.toLower().split(space, Qt::SkipEmptyParts);
}

// The program: bytes in, text back on the main thread.
QString recognizeWithProgram(const QStringList& codes, double* seconds)
{
    const VisionTextRecognizer recognizer(codes);
    QElapsedTimer timer;
    timer.start();
    std::optional<NebrikCore::OCROutcome> outcome;
    recognizer.recognizeText(fixture().png, nullptr, [&](NebrikCore::OCROutcome result) { outcome = result; });
    while (!outcome)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    *seconds = timer.nsecsElapsed() / 1e9;
    return outcome->recognizedText() ? *outcome->recognizedText() : QString();
}

QString recognizeWithCommandLine(const QStringList& codes, bool oneThread, double* seconds)
{
    QStringList data;
    for (const QString& code : codes)
        data << *Platform::RecognitionLanguages::dataName(code);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("OMP_THREAD_LIMIT"));
    if (oneThread)
        environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("tesseract"),
                  {fixture().path, QStringLiteral("stdout"), QStringLiteral("-l"), data.join(QLatin1Char('+'))});
    process.waitForFinished(600000);
    *seconds = timer.nsecsElapsed() / 1e9;
    return QString::fromUtf8(process.readAllStandardOutput());
}

void RecognizeScreenshot(benchmark::State& state, QStringList codes)
{
    double first = 0;
    recognizeWithProgram(codes, &first);
    double program = 0, cli = 0, cliOneThread = 0;
    bool same = true;
    int iteration = 0;
    for (auto _ : state) {
        double ours = 0, theirs = 0, theirsOneThread = 0;
        QString ourText, theirText;
        // Alternate the order, so neither side always runs on a cache the other warmed.
        if (iteration % 2 == 0) {
            ourText = recognizeWithProgram(codes, &ours);
            theirText = recognizeWithCommandLine(codes, false, &theirs);
            recognizeWithCommandLine(codes, true, &theirsOneThread);
        } else {
            recognizeWithCommandLine(codes, true, &theirsOneThread);
            theirText = recognizeWithCommandLine(codes, false, &theirs);
            ourText = recognizeWithProgram(codes, &ours);
        }
        same = same && words(ourText) == words(theirText) && !words(ourText).isEmpty();
        state.SetIterationTime(ours);
        program += ours;
        cli += theirs;
        cliOneThread += theirsOneThread;
        ++iteration;
    }
    state.counters["cli_s"] = cli / iteration;
    state.counters["cli_1thread_s"] = cliOneThread / iteration;
    state.counters["ratio"] = program / cli;
    state.counters["ratio_1thread"] = program / cliOneThread;
    state.counters["same_words"] = same ? 1 : 0;
    state.counters["first_s"] = first;
}

}  // namespace

BENCHMARK_CAPTURE(RecognizeScreenshot, English, QStringList{"en-US"})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RecognizeScreenshot, DefaultLanguages, QStringList{"zh-Hans", "zh-Hant", "en-US"})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!Platform::TextRecognition::isAvailable()) {
        std::fprintf(stderr, "the recognition module is not available\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
