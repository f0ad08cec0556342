// How long a burst of pin URLs holds Stikto's main thread, on the test desktop.
//
// Each run starts the given stikto afresh (its own XDG folders), waits for its
// launch, and sends one org.freedesktop.Application.Open call with COUNT
// stikto://pin?text= URIs (default 500), each a short note of its own. From
// just before the call until every note is listed in the saved board (and a
// further half second), a thread of this program asks Stikto for an action that
// does not exist, every 10 ms, over its own connection to the session bus:
// Stikto answers that call on its main thread, so the longest call is the
// longest the main thread kept the bus (and the tray menu, and the stickers)
// waiting.
//
// The reference of the same run is the same program sent a burst of one URI:
// what a single pin, the program's start-up aftermath and the machine's own
// latency cost. With REFERENCE (the stikto of another build, e.g. one of
// main), that program is sent the same burst in turns as well. The runs go in
// turns, ROUNDS each, so that a load that changes meets them alike.
//
// Printed per run kind: the medians over the rounds of the longest call
// ("held", in ms), the 99th percentile of the calls, the calls answered, and
// the time from the call to the last note saved. Goal: a burst of 500 holds the
// main thread no more than 100 ms longer than the burst of one.
//
//     StiktoPinBurstBenchmark STIKTO [ROUNDS] [COUNT] [REFERENCE]
#include "BusProbe.h"

#include <QDBusPendingCall>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

using namespace BusProbe;

constexpr int limitMs = 240000;

struct Figures {
    double heldMs = 0;
    double p99Ms = 0;
    int calls = 0;
    double pinnedMs = 0;
};

// One fresh start of `stikto` sent one Open of `count` pin URIs.
std::optional<Figures> burst(const QString& stikto, int count)
{
    QTemporaryDir dir;
    const Home home{dir.path()};
    QProcess program;
    start(program, stikto, home);
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "bench: %s did not start\n", qPrintable(stikto));
        return std::nullopt;
    }
    if (!waitFor([&] { return launched(home); }, 60000)) {
        std::fprintf(stderr, "bench: %s never finished launching\n", qPrintable(stikto));
        end(program, 60000);
        return std::nullopt;
    }
    // What the launch leaves to do (the first start's main window) is done.
    QThread::msleep(1000);

    QStringList uris;
    for (int i = 0; i < count; ++i)
        uris << QStringLiteral("stikto://pin?text=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Notiz %1 — Einkäufe, Termine").arg(i)));
    QDBusMessage open =
        QDBusMessage::createMethodCall(QStringLiteral("app.nebrik.stikto"), QStringLiteral("/app/nebrik/stikto"),
                                       QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
    open << uris << QVariantMap();

    Probe probe;
    QThread::msleep(100);
    QElapsedTimer sent;
    sent.start();
    const QDBusPendingCall answer = QDBusConnection::sessionBus().asyncCall(open, limitMs);
    const auto saved = [&] { return int(savedStickers(home.board()).size()); };
    const bool pinned = waitFor([&] { return saved() >= count; }, limitMs);
    const double pinnedMs = double(sent.elapsed());
    QThread::msleep(500);
    probe.stop();
    end(program, 60000);
    if (!pinned || answer.isError()) {
        std::fprintf(stderr, "bench: %d of %d notes saved%s\n", saved(), count,
                     answer.isError() ? " (the call failed)" : "");
        return std::nullopt;
    }
    const std::vector<double> calls = probe.calls();
    Figures figures;
    figures.calls = int(calls.size());
    const BusProbe::Latency latency = BusProbe::latency(calls);
    figures.heldMs = latency.heldMs;
    figures.p99Ms = latency.p99Ms;
    figures.pinnedMs = pinnedMs;
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<BusProbe::Arguments> arguments = BusProbe::arguments("StiktoPinBurstBenchmark", 500);
    if (!arguments)
        return 2;

    struct Run {
        std::string name;
        QString program;
        int count;
    };
    std::vector<Run> runs{{"burst of " + std::to_string(arguments->count), arguments->stikto, arguments->count},
                          {"burst of 1", arguments->stikto, 1}};
    if (!arguments->reference.isEmpty())
        runs.push_back(
            {"reference, burst of " + std::to_string(arguments->count), arguments->reference, arguments->count});
    std::map<std::string, std::vector<Figures>> results;
    for (int round = 0; round < arguments->rounds; ++round) {
        // The order turns every round.
        for (size_t i = 0; i < runs.size(); ++i) {
            const Run& run = runs[(i + size_t(round)) % runs.size()];
            const std::optional<Figures> figures = burst(run.program, run.count);
            if (!figures)
                return 1;
            results[run.name].push_back(*figures);
            std::fprintf(stderr, "round %d, %s: held %.0f ms, pinned in %.0f ms\n", round + 1, run.name.c_str(),
                         figures->heldMs, figures->pinnedMs);
        }
    }
    std::printf("%d rounds, in turns; medians over the rounds\n", arguments->rounds);
    std::printf("%-28s %10s %10s %8s %12s\n", "", "held ms", "p99 ms", "calls", "pinned ms");
    std::map<std::string, double> held;
    for (const Run& run : runs) {
        const std::vector<Figures>& all = results[run.name];
        const auto of = [&](auto field) {
            std::vector<double> values;
            for (const Figures& figures : all)
                values.push_back(double(figures.*field));
            return median(values);
        };
        held[run.name] = of(&Figures::heldMs);
        std::printf("%-28s %10.0f %10.0f %8.0f %12.0f\n", run.name.c_str(), held[run.name], of(&Figures::p99Ms),
                    of(&Figures::calls), of(&Figures::pinnedMs));
    }
    const double over = held[runs[0].name] - held[runs[1].name];
    std::printf("held by the burst beyond the burst of 1: %.0f ms (goal <= 100 ms): %s\n", over,
                over <= 100 ? "met" : "missed");
    return 0;
}
