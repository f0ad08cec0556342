// What keeping a large clipboard offer costs a running Stikto, on the test
// desktop.
//
// Each round starts the given stikto in a home of its own and waits for its
// launch; then, while a thread asks it a D-Bus call every 10 ms, xclip offers
// on the clipboard, one after another: a note of a few words (the reference,
// a plain small pin), a 12 MB and a 50 MB PNG picture (image/png) of noise and
// a 24 MB one of 16 bits a channel (2000 × 2000, as ImageMagick writes noise),
// as another program offers them. For each, the pinClipboard
// action is called over D-Bus and answered once the offer is kept in the
// journal of accepted pins; the sticker is then pinned and saved.
//
// Printed per offer, medians over the rounds: the time to the answer, the
// longest probe call while the offer was read and kept (asked between the
// call and its answer: a call asked just before the answer may wait for what
// follows it), and the longest asked until the board held the sticker (its
// pin and first paint, and the history's record). Goals: no call
// over 100 ms while the pictures are kept; with the 12 MB
// picture no call over 250 ms at all. With REFERENCE (the stikto of another
// build), it is started and asked the same, in turns.
//
// Then, in a start of its own, a small picture (64 × 64) and the 12 MB one are
// each pinned the same way, saved, and closed into the history by the
// closeAll action: the longest probe call asked from the close until
// history.json holds the entry closed, the small picture's close the
// reference.
//
//     StiktoClipboardOfferBenchmark STIKTO [ROUNDS] [REFERENCE]
#include "BusProbe.h"

#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

using BusProbe::median;

struct Offer {
    std::string name;
    QString type;
    QByteArray bytes;
};

// Bytes no compression shrinks, as a photograph's are near enough.
QByteArray noise(qsizetype length, quint32 seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), length / 4);
    return bytes;
}

quint32 crc32(const QByteArray& bytes)
{
    static quint32 table[256] = {};
    if (table[1] == 0)
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    quint32 c = 0xffffffffu;
    for (const char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

quint32 adler32(const QByteArray& bytes)
{
    quint32 a = 1, b = 0;
    for (const char byte : bytes) {
        a = (a + quint8(byte)) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian(quint32(data.size()), out.data());
    const QByteArray typed = QByteArray(type) + data;
    QByteArray crc(4, Qt::Uninitialized);
    qToBigEndian(crc32(typed), crc.data());
    return out + typed + crc;
}

// A PNG of noise, stored without compression (deflate's stored blocks): a
// picture of `side` × `side` RGB pixels of `depth` bits a channel, about
// 3 × side² bytes at 8 bits (6 × at 16, as ImageMagick writes noise), made at once.
QByteArray noisePng(int side, int depth = 8)
{
    QByteArray raw;
    const qsizetype row = qsizetype(side) * 3 * depth / 8;
    const QByteArray pixels = noise(row * side + 4, 7);
    raw.reserve(side * (row + 1));
    for (int y = 0; y < side; ++y) {
        raw += char(0);
        raw += pixels.mid(qsizetype(y) * row, row);
    }
    QByteArray zlib("\x78\x01", 2);
    for (qsizetype at = 0; at < raw.size(); at += 65535) {
        const qsizetype length = std::min<qsizetype>(65535, raw.size() - at);
        zlib += char(at + length >= raw.size() ? 1 : 0);
        zlib += char(length & 0xff);
        zlib += char(length >> 8);
        zlib += char(~length & 0xff);
        zlib += char((~length >> 8) & 0xff);
        zlib += raw.mid(at, length);
    }
    QByteArray adler(4, Qt::Uninitialized);
    qToBigEndian(adler32(raw), adler.data());
    zlib += adler;
    QByteArray header(13, 0);
    qToBigEndian(quint32(side), header.data());
    qToBigEndian(quint32(side), header.data() + 4);
    header[8] = char(depth);
    header[9] = 2;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", {});
}

// xclip owning the clipboard with the offer, as another program would.
class ForeignClipboard {
public:
    bool offer(const Offer& offer)
    {
        stop();
        const QString path = m_dir.filePath(QStringLiteral("offer"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(offer.bytes) != offer.bytes.size())
            return false;
        file.close();
        m_xclip.start(QStringLiteral("xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), offer.type,
                       QStringLiteral("-loops"), QStringLiteral("0"), QStringLiteral("-quiet"), QStringLiteral("-i"),
                       path});
        if (!m_xclip.waitForStarted(5000))
            return false;
        // Owned once the targets it offers are the offer's.
        return BusProbe::waitFor(
            [&] {
                QProcess targets;
                targets.start(QStringLiteral("xclip"),
                              {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                               QStringLiteral("TARGETS"), QStringLiteral("-o")});
                targets.waitForFinished(5000);
                return targets.readAllStandardOutput().contains(offer.type.toUtf8());
            },
            20000, 50);
    }
    void stop()
    {
        if (m_xclip.state() == QProcess::NotRunning)
            return;
        m_xclip.kill();
        m_xclip.waitForFinished(5000);
    }
    ~ForeignClipboard() { stop(); }

private:
    QTemporaryDir m_dir;
    QProcess m_xclip;
};

struct Figures {
    double answerMs = 0;
    double keptHeldMs = 0;
    double savedHeldMs = 0;
};

double since(std::chrono::steady_clock::time_point begun)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
}

// The longest probe call asked within [fromMs, toMs].
double longestWithin(const BusProbe::Probe& probe, double fromMs, double toMs)
{
    const std::vector<double> calls = probe.callsWithin(fromMs, toMs);
    return calls.empty() ? 0 : *std::max_element(calls.begin(), calls.end());
}

// Starts Stikto in its own home and waits until it has launched.
bool launch(QProcess& program, const QString& stikto, const BusProbe::Home& home)
{
    BusProbe::start(program, stikto, home);
    if (program.waitForStarted(10000) && BusProbe::waitFor([&] { return BusProbe::launched(home); }, 120000))
        return true;
    std::fprintf(stderr, "bench: %s did not launch\n", qPrintable(stikto));
    BusProbe::end(program);
    return false;
}

// One of Stikto's actions, asked over the bus; the answer once it comes.
QDBusMessage activate(const QString& action)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("app.nebrik.stikto"), QStringLiteral("/app/nebrik/stikto"),
                                       QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
    call << action << QVariantList() << QVariantMap();
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 120000);
}

std::optional<std::vector<Figures>> run(const QString& stikto, const std::vector<Offer>& offers,
                                        ForeignClipboard& clipboard)
{
    QTemporaryDir root;
    const BusProbe::Home home{root.path()};
    QProcess program;
    if (!launch(program, stikto, home))
        return std::nullopt;
    // The launch's own late work (the first paints, the log's inventory) done.
    QThread::msleep(3000);
    std::vector<Figures> figures;
    const auto begun = std::chrono::steady_clock::now();
    BusProbe::Probe probe;
    for (size_t i = 0; i < offers.size(); ++i) {
        if (!clipboard.offer(offers[i])) {
            std::fprintf(stderr, "bench: xclip did not take the clipboard\n");
            BusProbe::end(program);
            return std::nullopt;
        }
        Figures one;
        const double asked = since(begun);
        const QDBusMessage answer = activate(QStringLiteral("pinClipboard"));
        const double answered = since(begun);
        one.answerMs = answered - asked;
        if (answer.type() == QDBusMessage::ErrorMessage) {
            std::fprintf(stderr, "bench: %s: %s\n", offers[i].name.c_str(), qPrintable(answer.errorMessage()));
            BusProbe::end(program);
            return std::nullopt;
        }
        if (!BusProbe::waitFor([&] { return BusProbe::savedStickers(home.board()).size() == qsizetype(i + 1); },
                               120000)) {
            std::fprintf(stderr, "bench: %s was never saved on the board\n", offers[i].name.c_str());
            BusProbe::end(program);
            return std::nullopt;
        }
        // A probe call in flight at the end is let finish.
        QThread::msleep(300);
        const double saved = since(begun);
        one.keptHeldMs = longestWithin(probe, asked, answered);
        one.savedHeldMs = longestWithin(probe, asked, saved);
        figures.push_back(one);
    }
    probe.stop();
    clipboard.stop();
    BusProbe::end(program);
    return figures;
}

bool historyHoldsClosed(const BusProbe::Home& home, qsizetype count)
{
    const QJsonArray entries =
        QJsonDocument::fromJson(BusProbe::readBytes(home.boardFolder() + QStringLiteral("/history.json")))
            .object()
            .value(QStringLiteral("entries"))
            .toArray();
    qsizetype closed = 0;
    for (const QJsonValue& entry : entries)
        if (entry.toObject().contains(QStringLiteral("closedAt")))
            ++closed;
    return closed >= count;
}

// The longest probe call from each picture's closeAll until history.json
// holds it closed, in the order of `pictures`.
std::optional<std::vector<double>> closes(const QString& stikto, const std::vector<Offer>& pictures,
                                          ForeignClipboard& clipboard)
{
    QTemporaryDir root;
    const BusProbe::Home home{root.path()};
    QProcess program;
    if (!launch(program, stikto, home))
        return std::nullopt;
    QThread::msleep(3000);
    std::vector<double> held;
    const auto begun = std::chrono::steady_clock::now();
    BusProbe::Probe probe;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (!clipboard.offer(pictures[i]) ||
            activate(QStringLiteral("pinClipboard")).type() == QDBusMessage::ErrorMessage ||
            !BusProbe::waitFor([&] { return BusProbe::savedStickers(home.board()).size() == 1; }, 120000)) {
            std::fprintf(stderr, "bench: %s was not pinned and saved\n", pictures[i].name.c_str());
            BusProbe::end(program);
            return std::nullopt;
        }
        // The pin's own late work (its history record, its first paints) done.
        QThread::msleep(1500);
        const double asked = since(begun);
        if (activate(QStringLiteral("closeAll")).type() == QDBusMessage::ErrorMessage ||
            !BusProbe::waitFor([&] { return historyHoldsClosed(home, qsizetype(i + 1)); }, 120000) ||
            !BusProbe::waitFor([&] { return BusProbe::savedStickers(home.board()).isEmpty(); }, 120000)) {
            std::fprintf(stderr, "bench: %s was never closed into the history\n", pictures[i].name.c_str());
            BusProbe::end(program);
            return std::nullopt;
        }
        QThread::msleep(300);
        held.push_back(longestWithin(probe, asked, since(begun)));
    }
    probe.stop();
    clipboard.stop();
    BusProbe::end(program);
    return held;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList given = QCoreApplication::arguments().mid(1);
    if (given.isEmpty()) {
        std::fprintf(stderr, "usage: StiktoClipboardOfferBenchmark STIKTO [ROUNDS] [REFERENCE]\n");
        return 2;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        std::fprintf(stderr, "bench: xclip is needed\n");
        return 2;
    }
    const int rounds = given.size() > 1 ? std::max(1, given[1].toInt()) : 3;
    const std::vector<Offer> offers{
        {"a note (reference)", QStringLiteral("text/plain"), "a note of a few words"},
        {"12 MB PNG picture", QStringLiteral("image/png"), noisePng(2000)},
        {"50 MB PNG picture", QStringLiteral("image/png"), noisePng(4096)},
        {"24 MB PNG of 16 bits", QStringLiteral("image/png"), noisePng(2000, 16)},
    };
    for (const Offer& offer : offers)
        std::fprintf(stderr, "%s: %.1f MB\n", offer.name.c_str(), double(offer.bytes.size()) / 1e6);
    std::vector<std::pair<std::string, QString>> programs{{"", given[0]}};
    if (given.size() > 2)
        programs.push_back({"reference build, ", given[2]});
    ForeignClipboard clipboard;
    std::map<std::string, std::vector<Figures>> results;
    for (int round = 0; round < rounds; ++round) {
        for (size_t p = 0; p < programs.size(); ++p) {
            const auto& [prefix, stikto] = programs[(p + size_t(round)) % programs.size()];
            const std::optional<std::vector<Figures>> figures = run(stikto, offers, clipboard);
            if (!figures)
                return 1;
            for (size_t i = 0; i < offers.size(); ++i) {
                results[prefix + offers[i].name].push_back((*figures)[i]);
                std::fprintf(stderr,
                             "round %d, %s%s: answered in %.0f ms, held %.0f ms while kept, %.0f ms until saved\n",
                             round + 1, prefix.c_str(), offers[i].name.c_str(), (*figures)[i].answerMs,
                             (*figures)[i].keptHeldMs, (*figures)[i].savedHeldMs);
            }
        }
    }
    std::printf("%d rounds; medians over the rounds\n", rounds);
    std::printf("%-40s %12s %16s %18s\n", "", "answer ms", "held while kept", "held until saved");
    std::map<std::string, Figures> medians;
    for (const auto& [prefix, stikto] : programs) {
        for (const Offer& offer : offers) {
            const std::string name = prefix + offer.name;
            const auto of = [&](double Figures::*field) {
                std::vector<double> values;
                for (const Figures& one : results[name])
                    values.push_back(one.*field);
                return median(values);
            };
            Figures& m = medians[name];
            m = {of(&Figures::answerMs), of(&Figures::keptHeldMs), of(&Figures::savedHeldMs)};
            std::printf("%-40s %12.0f %16.0f %18.0f\n", name.c_str(), m.answerMs, m.keptHeldMs, m.savedHeldMs);
        }
    }
    const Figures& note = medians[offers[0].name];
    const Figures& picture = medians[offers[1].name];
    const Figures& large = medians[offers[2].name];
    const Figures& deep = medians[offers[3].name];
    const double kept = std::max({picture.keptHeldMs, large.keptHeldMs, deep.keptHeldMs});
    std::printf("while the pictures are kept: the longest call %.0f ms (goal <= 100 ms): %s; "
                "beside a note: %.0f ms\n",
                kept, kept <= 100 ? "met" : "missed", note.keptHeldMs);
    std::printf("the 12 MB picture, until saved: the longest call %.0f ms (goal <= 250 ms): %s\n", picture.savedHeldMs,
                picture.savedHeldMs <= 250 ? "met" : "missed");

    const std::vector<Offer> closing{
        {"a small picture closed (reference)", QStringLiteral("image/png"), noisePng(64)},
        {"12 MB PNG picture closed", QStringLiteral("image/png"), offers[1].bytes},
    };
    std::map<std::string, std::vector<double>> closed;
    for (int round = 0; round < rounds; ++round) {
        for (size_t p = 0; p < programs.size(); ++p) {
            const auto& [prefix, stikto] = programs[(p + size_t(round)) % programs.size()];
            const std::optional<std::vector<double>> held = closes(stikto, closing, clipboard);
            if (!held)
                return 1;
            for (size_t i = 0; i < closing.size(); ++i) {
                closed[prefix + closing[i].name].push_back((*held)[i]);
                std::fprintf(stderr, "round %d, %s%s: held %.0f ms until in the history\n", round + 1, prefix.c_str(),
                             closing[i].name.c_str(), (*held)[i]);
            }
        }
    }
    std::printf("%-40s %30s\n", "", "held until closed in history");
    for (const auto& [prefix, stikto] : programs)
        for (const Offer& picture : closing)
            std::printf("%-40s %30.0f\n", (prefix + picture.name).c_str(), median(closed[prefix + picture.name]));
    return 0;
}
