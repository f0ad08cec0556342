// Whether pinning and restoring keep their pace as the board grows, on the
// test desktop, each beside a reference of the same run.
//
//     StiktoPinPaceBenchmark pin STIKTO [COUNT] [REFERENCE_COUNT]
//
// A freshly started stikto is sent one org.freedesktop.Application.Open of
// COUNT stikto://pin?text= URIs (default 5,000), each a short note of its
// own; the time each thousand is listed in the saved board gives the pace of
// that thousand. The reference is the same program sent REFERENCE_COUNT notes
// (default 500) in the same run: the pace of a small board. Then the same
// Open of COUNT is sent again, the program is ended (SIGTERM) two seconds
// after the call was answered, and started again: the notes the journal kept
// are pinned again, and the board's own come back, timed from the new start.
// Last, in the same run, a plain X program (StiktoPlainWindows, beside this
// one) maps COUNT windows like stickers under the same window manager and
// compositor: its pace per thousand is what the desk itself costs as it fills,
// and each thousand of Stikto's is printed beside it.
//
//     StiktoPinPaceBenchmark restore STIKTO [COUNT] [JOURNAL] [REFERENCE_COUNT]
//
// A board of COUNT notes (default 5,000), with their history, is written from
// one that stikto saved itself, and JOURNAL notes (default 500) are left in the
// journal of accepted pins (the program that accepted them is ended as soon
// as it answered). The next start is timed: when each thousand of the board is
// back (the program's log says so), when the whole board is, and when the
// journal's notes are in the saved board. The reference is the same with a
// board of REFERENCE_COUNT notes (default 1,000) in the same run.
//
//     StiktoPinPaceBenchmark repin STIKTO REFERENCE [COUNT] [ROUNDS]
//
// COUNT notes (default 1,000) sent in one Open to a freshly started stikto,
// which is killed (SIGKILL) as soon as it has answered: the notes wait in the
// journal, none of them begun. Its next start is timed until every note is in
// the saved board: the pins of an earlier run pinned again. REFERENCE, the
// stikto of another build, is asked the same, the two in turns, ROUNDS each
// (default 3); the times of each and their medians are printed, with the load
// average before and after.
//
// Throughout, a thread asks stikto a D-Bus call every 10 ms (BusProbe::Probe):
// the longest call is the longest its main thread kept the bus waiting.
// Goals: all notes on the desk within 60 s, the last thousand's pace no lower
// than the first's (within a fifth), no call waiting over 250 ms while a
// board comes back, and the journal's notes saved before the board is back.
#include "BusProbe.h"

#include <QCryptographicHash>
#include <QDBusPendingCall>
#include <QDir>
#include <QJsonValue>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <cstdio>
#include <optional>
#include <string>

using namespace BusProbe;

namespace {

constexpr int limitMs = 600000;

QStringList noteURIs(int count, const QString& label)
{
    QStringList uris;
    for (int i = 0; i < count; ++i)
        uris << QStringLiteral("stikto://pin?text=") +
                    QString::fromLatin1(
                        QUrl::toPercentEncoding(QStringLiteral("%1 %2 — Einkäufe, Termine").arg(label).arg(i)));
    return uris;
}

QDBusPendingCall open(const QStringList& uris)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("app.nebrik.stikto"), QStringLiteral("/app/nebrik/stikto"),
                                       QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
    call << uris << QVariantMap();
    return QDBusConnection::sessionBus().asyncCall(call, limitMs);
}

// The milliseconds at which each thousand (and the last note) was reached.
struct Pace {
    std::vector<std::pair<int, double>> marks;
    double totalMs = 0;
    double longestMs = 0;
    double p99Ms = 0;
    bool complete = false;
};

// Watches a count from `sent` on until it reaches `count`.
Pace watch(const std::function<int()>& reached, int count, const QElapsedTimer& sent, int pollMs)
{
    Pace pace;
    int next = std::min(1000, count);
    pace.complete = waitFor(
        [&] {
            const int now = reached();
            while (next <= count && now >= next) {
                pace.marks.push_back({next, double(sent.elapsed())});
                std::fprintf(stderr, "bench: %d at %.1f s\n", next, double(sent.elapsed()) / 1000);
                next = next == count ? count + 1 : std::min(next + 1000, count);
            }
            return now >= count;
        },
        limitMs, pollMs);
    pace.totalMs = double(sent.elapsed());
    return pace;
}

void printPace(const char* name, const Pace& pace)
{
    std::printf("%s: %s in %.1f s; longest call %.0f ms, p99 %.0f ms\n", name, pace.complete ? "all" : "NOT all",
                pace.totalMs / 1000, pace.longestMs, pace.p99Ms);
    int before = 0;
    double beforeMs = 0;
    for (const auto& [reached, ms] : pace.marks) {
        const double perMinute = ms > beforeMs ? double(reached - before) * 60000 / (ms - beforeMs) : 0;
        std::printf("  %5d–%5d at %7.1f s: %8.0f notes a minute\n", before + 1, reached, ms / 1000, perMinute);
        before = reached;
        beforeMs = ms;
    }
}

// notes a minute of the first and the last thousand (or of all, when fewer).
std::pair<double, double> firstAndLast(const Pace& pace)
{
    if (pace.marks.empty())
        return {0, 0};
    const auto rate = [&](size_t i) {
        const double startMs = i == 0 ? 0 : pace.marks[i - 1].second;
        const int startCount = i == 0 ? 0 : pace.marks[i - 1].first;
        const double ms = pace.marks[i].second - startMs;
        return ms > 0 ? double(pace.marks[i].first - startCount) * 60000 / ms : 0;
    };
    // A last stretch shorter than a thousand is timed by the board's polls.
    size_t last = pace.marks.size() - 1;
    if (last > 0 && pace.marks[last].first - pace.marks[last - 1].first < 1000)
        --last;
    return {rate(0), rate(last)};
}

// The window manager may still be letting go of the windows of the program
// before (thousands at its end, held under its grab of the server): a start
// timed now would wait for that. The plain program with no windows to map
// ends once the window manager has caught up.
void waitForTheDesk()
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/StiktoPlainWindows"), {QStringLiteral("0")});
    if (!probe.waitForFinished(limitMs))
        probe.kill();
}

// A fresh start once the desk is quiet, waited for until it has launched;
// false (and the program ended) when it did not.
bool startFresh(QProcess& program, const QString& stikto, const Home& home)
{
    waitForTheDesk();
    start(program, stikto, home);
    if (program.waitForStarted(10000) && waitFor([&] { return launched(home); }, 60000))
        return true;
    std::fprintf(stderr, "bench: %s did not launch\n", qPrintable(stikto));
    end(program);
    return false;
}

// One fresh start sent one Open of `count` notes; with `endAfterMs`, ended
// that long after the answer and started again, timed from there.
std::optional<Pace> pinRun(const QString& stikto, int count, std::optional<int> endAfterMs = std::nullopt)
{
    QTemporaryDir dir;
    const Home home{dir.path()};
    QProcess program;
    if (!startFresh(program, stikto, home))
        return std::nullopt;
    // What the launch leaves to do (the first start's main window) is done.
    QThread::msleep(1000);
    std::optional<Probe> probe;
    probe.emplace();
    QElapsedTimer sent;
    sent.start();
    QDBusPendingCall answer = open(noteURIs(count, QStringLiteral("Notiz")));
    if (endAfterMs) {
        answer.waitForFinished();
        if (answer.isError()) {
            std::fprintf(stderr, "bench: the Open failed\n");
            return std::nullopt;
        }
        QThread::msleep(*endAfterMs);
        probe.reset();
        end(program);
        std::fprintf(stderr, "bench: ended with %lld notes saved; started again\n",
                     qlonglong(savedStickers(home.board()).size()));
        waitForTheDesk();
        probe.emplace();
        sent.restart();
        start(program, stikto, home);
    }
    Pace pace = watch([&] { return int(savedStickers(home.board()).size()); }, count, sent, 250);
    QThread::msleep(500);
    const Latency held = latency(probe->calls());
    pace.longestMs = held.heldMs;
    pace.p99Ms = held.p99Ms;
    probe.reset();
    end(program);
    if (!endAfterMs && answer.isError())
        std::fprintf(stderr, "bench: the Open failed\n");
    return pace;
}

// The plain X program beside this one mapping `count` windows like stickers.
std::optional<Pace> plainRun(int count)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer started;
    started.start();
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/StiktoPlainWindows"),
                  {QString::number(count)});
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "bench: StiktoPlainWindows did not start\n");
        return std::nullopt;
    }
    Pace pace;
    while (program.state() != QProcess::NotRunning || program.canReadLine()) {
        if (!program.canReadLine() && !program.waitForReadyRead(limitMs))
            break;
        while (program.canReadLine()) {
            // "mapped N at T ms"
            const QStringList words = QString::fromUtf8(program.readLine()).split(u' ');
            if (words.size() < 4 || words[0] != QStringLiteral("mapped"))
                continue;
            pace.marks.push_back({words[1].toInt(), words[3].toDouble()});
            std::fprintf(stderr, "bench: plain windows: %d at %.1f s\n", words[1].toInt(), words[3].toDouble() / 1000);
        }
    }
    program.waitForFinished(limitMs);
    pace.totalMs = pace.marks.empty() ? double(started.elapsed()) : pace.marks.back().second;
    pace.complete = !pace.marks.empty() && pace.marks.back().first == count;
    return pace;
}

// The machine's load average (1, 5, 15 minutes): other programs' share of it.
QString loadAverage()
{
    return QString::fromLatin1(readBytes(QStringLiteral("/proc/loadavg"))).section(u' ', 0, 2);
}

// Each thousand's pace beside the plain program's for the same thousand.
void printBeside(const char* name, const Pace& pace, const Pace& plain)
{
    std::printf("%s beside the plain windows (notes a minute / windows a minute):\n", name);
    for (size_t i = 0; i < pace.marks.size() && i < plain.marks.size(); ++i) {
        const auto rate = [i](const Pace& of) {
            const double fromMs = i == 0 ? 0 : of.marks[i - 1].second;
            const int from = i == 0 ? 0 : of.marks[i - 1].first;
            const double ms = of.marks[i].second - fromMs;
            return ms > 0 ? double(of.marks[i].first - from) * 60000 / ms : 0;
        };
        std::printf("  up to %5d: %8.0f / %8.0f = %.2f\n", pace.marks[i].first, rate(pace), rate(plain),
                    rate(plain) > 0 ? rate(pace) / rate(plain) : 0);
    }
}

int pinBenchmark(const QString& stikto, int count, int referenceCount)
{
    const QString loadBefore = loadAverage();
    const std::optional<Pace> reference = pinRun(stikto, referenceCount);
    const std::optional<Pace> burst = pinRun(stikto, count);
    const std::optional<Pace> journal = pinRun(stikto, count, 2000);
    // Last: the window manager's work as thousands of windows go at a
    // program's end would fall into the run after it. The plain program
    // starts its clock once the window manager has caught up.
    const std::optional<Pace> plain = plainRun(count);
    if (!reference || !burst || !journal || !plain)
        return 1;
    std::printf("load average before %s, after %s\n", qPrintable(loadBefore), qPrintable(loadAverage()));
    printPace(("reference: one Open of " + std::to_string(referenceCount)).c_str(), *reference);
    printPace(("one Open of " + std::to_string(count)).c_str(), *burst);
    printPace("the same, ended 2 s after the answer, from the new start", *journal);
    printPace(("reference: a plain X program mapping " + std::to_string(count) + " windows like stickers").c_str(),
              *plain);
    printBeside("one Open", *burst, *plain);
    printBeside("from the journal", *journal, *plain);
    const double referencePace = firstAndLast(*reference).first;
    for (const auto& [name, pace] : {std::pair{"one Open", &*burst}, std::pair{"from the journal", &*journal},
                                     std::pair{"plain windows", &*plain}}) {
        const auto [first, last] = firstAndLast(*pace);
        std::printf("%s: last thousand %.0f notes a minute, %.2f of the first, %.2f of the reference's %.0f; "
                    "all within 60 s: %s\n",
                    name, last, first > 0 ? last / first : 0, referencePace > 0 ? last / referencePace : 0,
                    referencePace, pace->complete && pace->totalMs <= 60000 ? "met" : "missed");
    }
    return 0;
}

QJsonObject readObject(const QString& path)
{
    return QJsonDocument::fromJson(readBytes(path)).object();
}

bool writeObject(const QString& path, const QJsonObject& object)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson(QJsonDocument::Compact)) > 0 &&
           file.commit();
}

// Writes a board of `count` notes, with their history, into the home, from
// the board and history stikto saved there for one note.
bool writeBoard(const QString& stikto, const Home& home, int count)
{
    {
        QProcess program;
        start(program, stikto, home);
        if (!program.waitForStarted(10000) || !waitFor([&] { return launched(home); }, 60000))
            return false;
        open(noteURIs(1, QStringLiteral("Vorlage"))).waitForFinished();
        const QString history = home.boardFolder() + QStringLiteral("/history.json");
        const bool saved = waitFor(
            [&] {
                return savedStickers(home.board()).size() == 1 &&
                       readObject(history).value(QStringLiteral("entries")).toArray().size() == 1;
            },
            60000);
        end(program);
        if (!saved)
            return false;
    }
    const QString historyPath = home.boardFolder() + QStringLiteral("/history.json");
    QJsonObject board = readObject(home.board());
    QJsonObject history = readObject(historyPath);
    const QJsonObject sticker = board.value(QStringLiteral("stickers")).toArray().at(0).toObject();
    const QJsonObject entry = history.value(QStringLiteral("entries")).toArray().at(0).toObject();
    QJsonArray stickers;
    QJsonArray entries;
    for (int i = 0; i < count; ++i) {
        const QString text = QStringLiteral("Brett %1 — Einkäufe, Termine").arg(i);
        QJsonObject made = sticker;
        made.insert(QStringLiteral("text"), text);
        QJsonObject frame = made.value(QStringLiteral("frame")).toObject();
        frame.insert(QStringLiteral("x"), frame.value(QStringLiteral("x")).toDouble() + (i % 40) * 12);
        frame.insert(QStringLiteral("y"), frame.value(QStringLiteral("y")).toDouble() - (i % 25) * 12);
        made.insert(QStringLiteral("frame"), frame);
        stickers.append(made);
        QJsonObject pinned = entry;
        pinned.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        const QString key =
            QStringLiteral("text:") +
            QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
        pinned.insert(QStringLiteral("key"), key);
        QJsonObject record = pinned.value(QStringLiteral("record")).toObject();
        record.insert(QStringLiteral("text"), text);
        pinned.insert(QStringLiteral("record"), record);
        entries.append(pinned);
    }
    board.insert(QStringLiteral("stickers"), stickers);
    history.insert(QStringLiteral("entries"), entries);
    return writeObject(home.board(), board) && writeObject(historyPath, history);
}

struct Restore {
    Pace board;
    // When the journal's notes were all saved, when the board was back, and
    // when the launch was complete (the restore begins about then).
    double journalMs = -1;
    double restoredMs = -1;
    double launchedMs = -1;
    // The longest call asked once the launch was complete: the restore's own.
    double longestRestoringMs = 0;
    // When the longest call of all, and the longest once launched, were asked.
    double longestAtMs = 0;
    double longestRestoringAtMs = 0;
};

int countIn(const QByteArray& bytes, const QByteArray& what)
{
    int found = 0;
    for (qsizetype at = bytes.indexOf(what); at >= 0; at = bytes.indexOf(what, at + what.size()))
        ++found;
    return found;
}

std::optional<Restore> restoreRun(const QString& stikto, int count, int journal)
{
    QTemporaryDir dir;
    const Home home{dir.path()};
    if (!writeBoard(stikto, home, count)) {
        std::fprintf(stderr, "bench: could not write a board of %d\n", count);
        return std::nullopt;
    }
    if (journal > 0) {
        // Accepted, answered, and ended at once: the notes wait in the journal.
        QProcess program;
        start(program, stikto, home);
        if (!program.waitForStarted(10000) || !waitFor([&] { return launched(home); }, 60000))
            return std::nullopt;
        QDBusPendingCall answer = open(noteURIs(journal, QStringLiteral("Journal")));
        answer.waitForFinished();
        end(program);
        if (answer.isError()) {
            std::fprintf(stderr, "bench: the journal's Open failed: %s\n", qPrintable(answer.error().message()));
            return std::nullopt;
        }
    }
    waitForTheDesk();
    Restore restore;
    Probe probe;
    QElapsedTimer started;
    started.start();
    QProcess program;
    start(program, stikto, home);
    const QByteArray journalMark = QByteArrayLiteral("\"Journal ");
    restore.board = watch(
        [&] {
            const QByteArray log = readBytes(home.log());
            if (restore.launchedMs < 0 && log.contains("launch complete in "))
                restore.launchedMs = double(started.elapsed());
            if (restore.restoredMs < 0 && log.contains("the board is restored: "))
                restore.restoredMs = double(started.elapsed());
            if (journal > 0 && restore.journalMs < 0 && countIn(readBytes(home.board()), journalMark) >= journal)
                restore.journalMs = double(started.elapsed());
            if (restore.restoredMs >= 0)
                return count;
            // A line per thousand; the board is whole once the log says so.
            return std::min(count - 1, 1000 * countIn(log, "stickers of the board are back"));
        },
        count, started, 100);
    waitFor(
        [&] {
            if (journal > 0 && restore.journalMs < 0 && countIn(readBytes(home.board()), journalMark) >= journal)
                restore.journalMs = double(started.elapsed());
            return journal == 0 || restore.journalMs >= 0;
        },
        limitMs, 250);
    const Latency held = latency(probe.calls());
    restore.board.longestMs = held.heldMs;
    restore.board.p99Ms = held.p99Ms;
    restore.longestRestoringMs = latency(probe.callsFrom(std::max(0.0, restore.launchedMs))).heldMs;
    restore.longestAtMs = probe.longestFrom(0).second;
    restore.longestRestoringAtMs = probe.longestFrom(std::max(0.0, restore.launchedMs)).second;
    probe.stop();
    end(program);
    return restore;
}

int restoreBenchmark(const QString& stikto, int count, int journal, int referenceCount)
{
    const std::optional<Restore> reference = restoreRun(stikto, referenceCount, journal);
    const std::optional<Restore> large = restoreRun(stikto, count, journal);
    // As many plain windows under the same window manager: what the desk
    // itself costs as the board's windows come back.
    waitForTheDesk();
    const std::optional<Pace> plain = plainRun(count);
    if (!reference || !large || !plain)
        return 1;
    for (const auto& [size, run] : {std::pair{referenceCount, &*reference}, std::pair{count, &*large}}) {
        printPace(
            ("a board of " + std::to_string(size) + " with " + std::to_string(journal) + " in the journal").c_str(),
            run->board);
        std::printf("  launched at %.1f s, the board back at %.1f s, the journal's notes saved at %.1f s; "
                    "longest call asked at %.1f s; once launched %.0f ms, asked at %.1f s\n",
                    run->launchedMs / 1000, run->restoredMs / 1000, run->journalMs / 1000, run->longestAtMs / 1000,
                    run->longestRestoringMs, run->longestRestoringAtMs / 1000);
    }
    printPace(("reference: a plain X program mapping " + std::to_string(count) + " windows like stickers").c_str(),
              *plain);
    printBeside("the board's restore", large->board, *plain);
    const auto [first, last] = firstAndLast(large->board);
    const double referencePace = firstAndLast(reference->board).first;
    std::printf("board of %d: last thousand %.0f stickers a minute, %.2f of the first, %.2f of the board of %d's %.0f; "
                "back within 60 s: %s; longest call once launched %.0f ms (goal <= 250): %s; journal before the board "
                "is back: %s\n",
                count, last, first > 0 ? last / first : 0, referencePace > 0 ? last / referencePace : 0, referenceCount,
                referencePace, large->restoredMs >= 0 && large->restoredMs <= 60000 ? "met" : "missed",
                large->longestRestoringMs, large->longestRestoringMs <= 250 ? "met" : "missed",
                large->journalMs >= 0 && large->journalMs <= large->restoredMs ? "yes" : "no");
    return 0;
}

// One fresh start sent `count` notes and killed once it answered; the next
// start timed until every note is on the saved board. Milliseconds.
std::optional<double> repinRun(const QString& stikto, int count)
{
    QTemporaryDir dir;
    const Home home{dir.path()};
    QProcess program;
    if (!startFresh(program, stikto, home))
        return std::nullopt;
    QThread::msleep(1000);
    QDBusPendingCall answer = open(noteURIs(count, QStringLiteral("Notiz")));
    answer.waitForFinished();
    program.kill();
    program.waitForFinished(10000);
    if (answer.isError()) {
        std::fprintf(stderr, "bench: the Open failed: %s\n", qPrintable(answer.error().message()));
        return std::nullopt;
    }
    const qsizetype before = savedStickers(home.board()).size();
    waitForTheDesk();
    QElapsedTimer started;
    started.start();
    start(program, stikto, home);
    const bool all = waitFor([&] { return savedStickers(home.board()).size() >= count; }, limitMs, 100);
    const double ms = double(started.elapsed());
    end(program);
    std::fprintf(stderr, "bench: %s: %lld on the board at the kill, all %d %s in %.1f s\n", qPrintable(stikto),
                 qlonglong(before), count, all ? "back" : "NOT back", ms / 1000);
    if (!all)
        return std::nullopt;
    return ms;
}

int repinBenchmark(const QString& stikto, const QString& reference, int count, int rounds)
{
    const QString loadBefore = loadAverage();
    std::vector<double> times[2];
    const QString programs[2] = {stikto, reference};
    for (int round = 0; round < rounds; ++round)
        for (int turn = 0; turn < 2; ++turn) {
            // Alternated, each first in every other round.
            const int which = (turn + round) % 2;
            const std::optional<double> ms = repinRun(programs[which], count);
            if (!ms)
                return 1;
            times[which].push_back(*ms);
        }
    std::printf("load average before %s, after %s\n", qPrintable(loadBefore), qPrintable(loadAverage()));
    for (int which = 0; which < 2; ++which) {
        std::printf("%s: %d notes of a killed run back in", which == 0 ? "this build" : "reference  ", count);
        for (const double ms : times[which])
            std::printf(" %.1f s", ms / 1000);
        std::printf("; median %.1f s\n", median(times[which]) / 1000);
    }
    const double ratio = median(times[1]) > 0 ? median(times[0]) / median(times[1]) : 0;
    std::printf("this build / reference: %.2f (goal <= 1.10): %s\n", ratio, ratio <= 1.10 ? "met" : "missed");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const auto number = [&](int index, int fallback) {
        return arguments.size() > index ? std::max(1, arguments[index].toInt()) : fallback;
    };
    if (arguments.size() >= 2 && arguments[0] == QStringLiteral("pin"))
        return pinBenchmark(arguments[1], number(2, 5000), number(3, 500));
    if (arguments.size() >= 2 && arguments[0] == QStringLiteral("restore"))
        return restoreBenchmark(arguments[1], number(2, 5000), arguments.size() > 3 ? arguments[3].toInt() : 500,
                                number(4, 1000));
    if (arguments.size() >= 3 && arguments[0] == QStringLiteral("repin"))
        return repinBenchmark(arguments[1], arguments[2], number(3, 1000), number(4, 3));
    std::fprintf(stderr, "usage: StiktoPinPaceBenchmark pin STIKTO [COUNT] [REFERENCE_COUNT]\n"
                         "       StiktoPinPaceBenchmark repin STIKTO REFERENCE [COUNT] [ROUNDS]\n"
                         "       StiktoPinPaceBenchmark restore STIKTO [COUNT] [JOURNAL] [REFERENCE_COUNT]\n");
    return 2;
}
