// A 1920 × 1080 screenshot-like picture with two English paragraphs (12 lines)
// translated into Spanish end to end by stikto-translate-image (recognition,
// grouping, detection, apertium, layout, in a process of its own), beside its
// reference: `apertium -u -f html eng-spa` from the shell on the texts the
// program sent to its engine. Each iteration runs both, in alternating order,
// so that a machine whose load changes meets both alike; once on all cores and
// once with both pinned to two cores (`taskset -c 0,1`).
//
// STIKTO_TRANSLATE_IMAGE in the environment names another build's program to
// measure in its place (a reference build, say).
//
// Goal: everything after recognition (from the recognised lines to the laid-out
// plates) within 1.2 × the shell's apertium run + 100 ms.
//
// Counters, means over the iterations, in ms: total (the program's wall time,
// start to exit), run (its diagnostic run, start to end), and from the run's
// stage lines recognition (ocr.begin to ocr.vision), grouping (to ocr.group),
// detection (provider.resolve to detect), apertium (engine.call to
// engine.done), layout (service.done to layout) and after (ocr.vision to
// layout), and the run's timers sample (colours, sampled while apertium runs)
// and fit (the text set into its plates, part of layout); shell, the
// reference; goal = 1.2 × shell + 100; met, the share of iterations whose
// `after` was within that iteration's goal; worst_over_goal_ms, the largest
// `after` − goal of an iteration (negative: every one met it).
// STIKTO_BENCH_VERBOSE in the environment prints the first run's stage lines
// and translations, and each iteration's figures.
//
// The program recognises in English only (en-US), as a user who reads English
// pages would set it; the default languages add Chinese, which only makes the
// recognition slower and is no part of the goal.
#include "Platform/Translation/ApertiumBatch.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

const QStringList kParagraphs[] = {
    {QStringLiteral("The meeting has been moved to Thursday afternoon because the large room on the"),
     QStringLiteral("second floor is not free before three. Please bring the signed contract and two"),
     QStringLiteral("copies of your identity card, and tell the front desk that you are expected by"),
     QStringLiteral("the sales team. The train to the airport leaves every twenty minutes from the"),
     QStringLiteral("main station, so there is no need to book a taxi before the visit. We will meet"),
     QStringLiteral("you at the entrance and show you the new offices on the way to the room.")},
    {QStringLiteral("We could not find the file you asked for last week, but we will look again"),
     QStringLiteral("tomorrow morning and send it to you as soon as it turns up. Prices include all"),
     QStringLiteral("taxes, and delivery is free for every order over fifty euros. If you have any"),
     QStringLiteral("questions about your account, write to the support team or call the office"),
     QStringLiteral("between nine and five on working days. Thank you for your patience and for the"),
     QStringLiteral("trust you have placed in our small company, which has served the town for years.")},
};

// A document window on a desktop: a title bar, a sidebar of short labels (too
// faint and small to matter), and a page with the two paragraphs.
QImage screenshot()
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.setDotsPerMeterX(0);
    image.setDotsPerMeterY(0);
    image.fill(QColor(70, 88, 112));
    QPainter painter(&image);
    painter.fillRect(60, 40, 1800, 1000, QColor(246, 246, 242));
    painter.fillRect(60, 40, 1800, 40, QColor(222, 224, 228));
    painter.setPen(QColor(30, 32, 36));
    QFont sans(QStringLiteral("DejaVu Sans"));
    sans.setPixelSize(18);
    painter.setFont(sans);
    painter.drawText(84, 66, QStringLiteral("Letter to the customer"));
    sans.setPixelSize(24);
    painter.setFont(sans);
    int baseline = 200;
    for (const QStringList& paragraph : kParagraphs) {
        for (const QString& line : paragraph) {
            painter.drawText(180, baseline, line);
            baseline += 38;
        }
        baseline += 60;
    }
    return image;
}

// One run of the program, as its stage lines and output tell it.
struct ProgramRun {
    double wallMs = 0;
    // The stage's time since the run began, from its line; the first line of each name.
    std::map<QString, double> at;
    // The run's timers from its END line: "sample" (colours) and "fit" (text).
    std::map<QString, double> timers;
    QStringList requests;
    QStringList stages;
    QStringList translations;
    QString error;

    double between(const char* from, const char* to) const
    {
        const auto start = at.find(QString::fromLatin1(from));
        const auto end = at.find(QString::fromLatin1(to));
        return start == at.end() || end == at.end() ? 0 : end->second - start->second;
    }
};

struct Fixture {
    QTemporaryDir dir;
    QString picture = dir.filePath(QStringLiteral("picture.png"));
    QString shellInput = dir.filePath(QStringLiteral("input.html"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    Fixture()
    {
        screenshot().save(picture, "PNG");
        // Folders of its own: the user's settings, history and log stay out of it.
        for (const char* name : {"config", "data", "state", "cache"}) {
            const QString path = dir.filePath(QStringLiteral("home/") + QLatin1String(name));
            QDir().mkpath(path);
            environment.insert(QStringLiteral("XDG_") + QString::fromLatin1(name).toUpper() + QStringLiteral("_HOME"),
                               path);
        }
        environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// The command, pinned to cores 0 and 1 when `twoCores`.
void start(QProcess& process, const QString& program, const QStringList& arguments, bool twoCores)
{
    if (twoCores)
        process.start(QStringLiteral("taskset"),
                      QStringList{QStringLiteral("-c"), QStringLiteral("0,1"), program} + arguments);
    else
        process.start(program, arguments);
}

ProgramRun runProgram(bool twoCores)
{
    ProgramRun run;
    QProcess process;
    process.setProcessEnvironment(fixture().environment);
    QElapsedTimer timer;
    timer.start();
    const QString program = qEnvironmentVariable("STIKTO_TRANSLATE_IMAGE", QStringLiteral(STIKTO_TRANSLATE_IMAGE));
    start(process, program, {fixture().picture, QStringLiteral("es"), QStringLiteral("en-US")}, twoCores);
    process.waitForFinished(-1);
    run.wallMs = double(timer.nsecsElapsed()) / 1e6;

    const QByteArray output = process.readAllStandardOutput();
    const QJsonObject object = QJsonDocument::fromJson(output).object();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || object.isEmpty() ||
        object.contains(QStringLiteral("error"))) {
        run.error = QStringLiteral("stikto-translate-image failed: ") + QString::fromUtf8(output.left(400)) +
                    QString::fromUtf8(process.readAllStandardError().right(400));
        return run;
    }
    if (object.value(QStringLiteral("source")).toString() != QLatin1String("en") ||
        object.value(QStringLiteral("target")).toString() != QLatin1String("es") ||
        object.value(QStringLiteral("elements")).toArray().isEmpty()) {
        run.error =
            QStringLiteral("not an English-to-Spanish translation with plates: ") + QString::fromUtf8(output.left(400));
        return run;
    }
    for (const QJsonValue& text : object.value(QStringLiteral("requests")).toArray())
        run.requests.append(text.toString());
    static const QRegularExpression line(QStringLiteral("^run#\\d+ (\\S+)\\s+\\+\\s*(\\d+)ms"));
    static const QRegularExpression timerPart(QStringLiteral("\\b(sample|fit)=(\\d+)ms"));
    for (const QJsonValue& text : object.value(QStringLiteral("translations")).toArray())
        run.translations.append(text.toString());
    for (const QJsonValue& stage : object.value(QStringLiteral("stages")).toArray()) {
        run.stages.append(stage.toString());
        const QRegularExpressionMatch match = line.match(stage.toString());
        if (match.hasMatch())
            run.at.try_emplace(match.captured(1), match.captured(2).toDouble());
        if (match.hasMatch() && match.captured(1) == QLatin1String("END")) {
            for (QRegularExpressionMatchIterator it = timerPart.globalMatch(stage.toString()); it.hasNext();) {
                const QRegularExpressionMatch part = it.next();
                run.timers[part.captured(1)] = part.captured(2).toDouble();
            }
        }
    }
    return run;
}

double runShell(bool twoCores)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    start(process, QStringLiteral("/bin/sh"),
          {QStringLiteral("-c"), QStringLiteral("apertium -u -f html eng-spa < \"$1\" > /dev/null"),
           QStringLiteral("sh"), fixture().shellInput},
          twoCores);
    process.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1e6;
}

void BM_PictureToSpanish(benchmark::State& state)
{
    const bool twoCores = state.range(0) == 2;
    // Untimed: the page cache, apertium's data and the texts for the shell.
    const ProgramRun first = runProgram(twoCores);
    if (!first.error.isEmpty()) {
        state.SkipWithError(first.error.toStdString().c_str());
        return;
    }
    QFile input(fixture().shellInput);
    input.open(QIODevice::WriteOnly | QIODevice::Truncate);
    input.write(Platform::ApertiumBatch::input(first.requests));
    input.close();
    runShell(twoCores);
    const bool verbose = qEnvironmentVariableIsSet("STIKTO_BENCH_VERBOSE");
    if (verbose)
        std::fprintf(stderr, "%s\n%s\n", qPrintable(first.stages.join(QLatin1Char('\n'))),
                     qPrintable(first.translations.join(QStringLiteral("\n\n"))));

    std::map<std::string, double> sums;
    int met = 0;
    double worst = -1e9;
    int iteration = 0;
    for (auto _ : state) {
        ProgramRun ours;
        double shell = 0;
        if (iteration % 2 == 0) {
            ours = runProgram(twoCores);
            shell = runShell(twoCores);
        } else {
            shell = runShell(twoCores);
            ours = runProgram(twoCores);
        }
        if (!ours.error.isEmpty()) {
            state.SkipWithError(ours.error.toStdString().c_str());
            return;
        }
        if (ours.requests != first.requests) {
            state.SkipWithError("the program sent other texts than in its first run");
            return;
        }
        state.SetIterationTime(ours.wallMs / 1000);
        const double after = ours.between("ocr.vision", "layout");
        const double goal = 1.2 * shell + 100;
        met += after <= goal ? 1 : 0;
        worst = std::max(worst, after - goal);
        if (verbose)
            std::fprintf(stderr, "iteration %d: after %.0f ms, apertium %.0f ms, shell %.0f ms, goal %.0f ms\n",
                         iteration, after, ours.between("engine.call", "engine.done"), shell, goal);
        sums["total_ms"] += ours.wallMs;
        sums["run_ms"] += ours.at.count(QStringLiteral("END")) ? ours.at.at(QStringLiteral("END")) : 0;
        sums["recognition_ms"] += ours.between("ocr.begin", "ocr.vision");
        sums["grouping_ms"] += ours.between("ocr.vision", "ocr.group");
        sums["detection_ms"] += ours.between("provider.resolve", "detect");
        sums["apertium_ms"] += ours.between("engine.call", "engine.done");
        sums["layout_ms"] += ours.between("service.done", "layout");
        sums["sample_ms"] += ours.timers[QStringLiteral("sample")];
        sums["fit_ms"] += ours.timers[QStringLiteral("fit")];
        sums["after_ms"] += after;
        sums["shell_ms"] += shell;
        sums["goal_ms"] += goal;
        ++iteration;
    }
    for (const auto& [name, sum] : sums)
        state.counters[name] = sum / iteration;
    state.counters["met"] = double(met) / iteration;
    state.counters["worst_over_goal_ms"] = worst;
    state.SetLabel(twoCores ? "2 cores" : std::to_string(QThread::idealThreadCount()) + " cores");
}

}  // namespace

BENCHMARK(BM_PictureToSpanish)->Arg(8)->Arg(2)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
