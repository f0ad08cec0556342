// What a long journal of accepted pins costs a start of Stikto, on the test
// desktop.
//
// Each run makes a home of its own whose board folder holds a
// pending-pins.json of COUNT items (default 100,000) that an earlier run
// accepted and never pinned: files that are no longer there, as a hostile
// file or one large Open followed by a crash leaves them. It starts the given
// stikto, waits for its launch, and then, while a thread asks Stikto a D-Bus
// call every 10 ms, sends it one Open of one note every 250 ms for three
// seconds (each accepted into the journal before it is answered), then the
// quit action, and times until the program has ended.
//
// The reference of the same run is the same program started on a journal of
// one item. With REFERENCE (the stikto of another build, e.g. one of main),
// that program is started on the long journal as well. The runs go in turns,
// ROUNDS each.
//
// Printed per run kind, medians over the rounds: the launch (start to
// "launch complete"), the longest probe call ("held") and its 99th
// percentile, the longest and the median Open, and the quit. Goal: with 100,000 items
// waiting, no call waits over 250 ms and the quit takes under 1 s; an Open
// takes as long as with one item waiting.
//
//     StiktoJournalBenchmark STIKTO [ROUNDS] [COUNT] [REFERENCE]
#include "BusProbe.h"

#include <QDBusMessage>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <csignal>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

using BusProbe::median;
using BusProbe::Probe;
using BusProbe::readAll;
using BusProbe::waitFor;

struct Figures {
    double launchMs = 0;
    double heldMs = 0;
    double p99Ms = 0;
    double openMs = 0;
    // The median Open: what a pin costs, apart from what else held the program.
    double openMedianMs = 0;
    double quitMs = 0;
};

QByteArray journalOf(int count)
{
    QByteArray bytes = "{\"version\":1,\"pins\":[";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            bytes += ',';
        bytes += "{\"id\":\"" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() +
                 "\",\"kind\":\"file\",\"value\":\"/nonexistent/stikto-journal-bench/picture " + QByteArray::number(i) +
                 ".png\"}";
    }
    return bytes + "]}";
}

QDBusMessage application(const QString& method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("app.nebrik.stikto"), QStringLiteral("/app/nebrik/stikto"),
                                          QStringLiteral("org.freedesktop.Application"), method);
}

double timedCall(const QDBusMessage& call)
{
    QElapsedTimer clock;
    clock.start();
    QDBusConnection::sessionBus().call(call, QDBus::Block, 60000);
    return double(clock.nsecsElapsed()) / 1e6;
}

std::optional<Figures> run(const QString& stikto, const QByteArray& journal)
{
    QTemporaryDir home;
    const QString root = home.path();
    const QString board = root + QStringLiteral("/.local/share/app.nebrik.stikto/Board");
    const QString log = root + QStringLiteral("/.local/state/app.nebrik.stikto/Logs/launch.log");
    QDir().mkpath(board);
    QFile file(board + QStringLiteral("/pending-pins.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(journal) != journal.size())
        return std::nullopt;
    file.close();

    QProcess program;
    program.setProcessEnvironment(BusProbe::homeUnder(root));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer started;
    started.start();
    program.start(stikto, {});
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "bench: %s did not start\n", qPrintable(stikto));
        return std::nullopt;
    }
    Figures figures;
    if (!waitFor([&] { return readAll(log).contains(QStringLiteral("launch complete in ")); }, 120000)) {
        std::fprintf(stderr, "bench: %s never finished launching\n", qPrintable(stikto));
        program.kill();
        program.waitForFinished(5000);
        return std::nullopt;
    }
    figures.launchMs = double(started.elapsed());

    Probe probe;
    std::vector<double> opens;
    for (int i = 0; i < 12; ++i) {
        QDBusMessage open = application(QStringLiteral("Open"));
        open << QStringList{QStringLiteral("stikto://pin?text=note%20") + QString::number(i)} << QVariantMap();
        opens.push_back(timedCall(open));
        figures.openMs = std::max(figures.openMs, opens.back());
        QThread::msleep(250);
    }
    figures.openMedianMs = median(opens);
    QDBusMessage quit = application(QStringLiteral("ActivateAction"));
    quit << QStringLiteral("quit") << QVariantList() << QVariantMap();
    QElapsedTimer quitting;
    quitting.start();
    QDBusConnection::sessionBus().call(quit, QDBus::Block, 60000);
    const bool ended = program.waitForFinished(60000);
    figures.quitMs = double(quitting.elapsed());
    probe.stop();
    if (!ended) {
        std::fprintf(stderr, "bench: %s did not end after the quit\n", qPrintable(stikto));
        ::kill(pid_t(program.processId()), SIGKILL);
        program.waitForFinished(5000);
        return std::nullopt;
    }
    const std::vector<double> calls = probe.calls();
    const BusProbe::Latency latency = BusProbe::latency(calls);
    figures.heldMs = latency.heldMs;
    figures.p99Ms = latency.p99Ms;
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<BusProbe::Arguments> arguments = BusProbe::arguments("StiktoJournalBenchmark", 100000);
    if (!arguments)
        return 2;

    struct Run {
        std::string name;
        QString program;
        QByteArray journal;
    };
    const QByteArray long_ = journalOf(arguments->count);
    std::vector<Run> runs{{"journal of " + std::to_string(arguments->count), arguments->stikto, long_},
                          {"journal of 1", arguments->stikto, journalOf(1)}};
    if (!arguments->reference.isEmpty())
        runs.push_back({"reference, journal of " + std::to_string(arguments->count), arguments->reference, long_});
    std::map<std::string, std::vector<Figures>> results;
    for (int round = 0; round < arguments->rounds; ++round) {
        for (size_t i = 0; i < runs.size(); ++i) {
            const Run& run = runs[(i + size_t(round)) % runs.size()];
            const std::optional<Figures> figures = ::run(run.program, run.journal);
            if (!figures)
                return 1;
            results[run.name].push_back(*figures);
            std::fprintf(stderr, "round %d, %s: launch %.0f ms, held %.0f ms, open %.0f ms, quit %.0f ms\n", round + 1,
                         run.name.c_str(), figures->launchMs, figures->heldMs, figures->openMs, figures->quitMs);
        }
    }
    std::printf("%d rounds, in turns; medians over the rounds\n", arguments->rounds);
    std::printf("%-32s %10s %10s %10s %10s %10s %10s\n", "", "launch ms", "held ms", "p99 ms", "open ms", "open med",
                "quit ms");
    std::map<std::string, Figures> medians;
    for (const Run& run : runs) {
        const std::vector<Figures>& all = results[run.name];
        const auto of = [&](double Figures::*field) {
            std::vector<double> values;
            for (const Figures& figures : all)
                values.push_back(figures.*field);
            return median(values);
        };
        Figures& m = medians[run.name];
        m = {of(&Figures::launchMs), of(&Figures::heldMs),       of(&Figures::p99Ms),
             of(&Figures::openMs),   of(&Figures::openMedianMs), of(&Figures::quitMs)};
        std::printf("%-32s %10.0f %10.0f %10.0f %10.0f %10.0f %10.0f\n", run.name.c_str(), m.launchMs, m.heldMs,
                    m.p99Ms, m.openMs, m.openMedianMs, m.quitMs);
    }
    const Figures& longOne = medians[runs[0].name];
    const double longest = std::max(longOne.heldMs, longOne.openMs);
    std::printf("with %d items waiting: the longest call %.0f ms (goal <= 250 ms): %s; quit %.0f ms (goal < 1000 ms): "
                "%s\n",
                arguments->count, longest, longest <= 250 ? "met" : "missed", longOne.quitMs,
                longOne.quitMs < 1000 ? "met" : "missed");
    // Each Open's pin is appended to the journal before its answer: it costs
    // the same however long the journal.
    const Figures& oneItem = medians[runs[1].name];
    std::printf("an Open with %d items waiting / with 1: median %.1f / %.1f ms, longest %.0f / %.0f ms\n",
                arguments->count, longOne.openMedianMs, oneItem.openMedianMs, longOne.openMs, oneItem.openMs);
    return 0;
}
