// A translation card for a picture of two Spanish sentences, opened by the
// capture harness's translateImage mode (warm: the harness keeps running),
// beside its reference in the same iteration: tesseract and `apertium spa-eng`
// from the shell on the same picture and text.
//
// Goals: the first translated text within 1.2 × the shell's run + 100 ms, and
// the card mapped (its first frame at the X server) within 100 ms of the
// picture being handed over.
//
// Counters, means in ms: card (handed over to mapped), translated (handed over
// to the first translation), shell (tesseract | apertium), goal = 1.2 × shell
// + 100, met (share of iterations within it), mapped_met (share mapped within
// 100 ms). STIKTO_CAPTURE_HARNESS names the harness (scripts/bench builds it).
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

std::optional<QJsonObject> waitForLine(QProcess& harness, QByteArray& buffer, const QString& what, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        int end;
        while ((end = int(buffer.indexOf('\n'))) >= 0) {
            const QJsonObject line = QJsonDocument::fromJson(buffer.left(end)).object();
            buffer.remove(0, end + 1);
            if (line.value(QStringLiteral("event")).toString() == what ||
                line.value(QStringLiteral("what")).toString() == what)
                return line;
        }
        harness.waitForReadyRead(200);
        buffer += harness.readAllStandardOutput();
    }
    return std::nullopt;
}

void BM_TranslationCard(benchmark::State& state)
{
    const QString program = qEnvironmentVariable("STIKTO_CAPTURE_HARNESS");
    QTemporaryDir home;
    if (program.isEmpty() || !home.isValid()) {
        state.SkipWithError("STIKTO_CAPTURE_HARNESS is not set");
        return;
    }
    // A new number in each picture: the service's cache must not answer.
    const auto draw = [&home](int number) {
        const QString path = home.filePath(QStringLiteral("spanish-%1.png").arg(number));
        QImage image(560, 150, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        painter.setFont(font);
        painter.drawText(QRect(20, 20, 520, 50), Qt::AlignVCenter,
                         QStringLiteral("El perro come %1 panes.").arg(number));
        painter.drawText(QRect(20, 80, 520, 50), Qt::AlignVCenter, QStringLiteral("La casa es grande."));
        painter.end();
        image.save(path);
        return path;
    };
    QProcess harness;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(name)));
    harness.setProcessEnvironment(env);
    harness.start(program, {QStringLiteral("--default"), QStringLiteral("ocrRecognitionLanguages=[\"en-US\"]"),
                            QStringLiteral("--default"), QStringLiteral("translation.targetLanguage=\"en\"")});
    QByteArray buffer;
    if (!waitForLine(harness, buffer, QStringLiteral("ready"), 30000)) {
        state.SkipWithError("the harness did not start");
        return;
    }
    double card = 0, translated = 0, shell = 0, met = 0, mappedMet = 0;
    int count = 0;
    for (auto _ : state) {
        const QString picture = draw(count + 2);
        const QStringList call{QStringLiteral("call"),
                               QStringLiteral("--session"),
                               QStringLiteral("--dest"),
                               QStringLiteral("app.nebrik.CaptureHarness"),
                               QStringLiteral("--object-path"),
                               QStringLiteral("/app/nebrik/CaptureHarness"),
                               QStringLiteral("--method"),
                               QStringLiteral("app.nebrik.CaptureHarness.Start"),
                               QStringLiteral("translateImage"),
                               QStringLiteral("{'path': <'%1'>, 'rect': <[100, 300, 560, 150]>}").arg(picture)};
        QProcess::execute(QStringLiteral("gdbus"), call);
        const std::optional<QJsonObject> shown = waitForLine(harness, buffer, QStringLiteral("shown"), 30000);
        const std::optional<QJsonObject> done = waitForLine(harness, buffer, QStringLiteral("translated"), 30000);
        if (!shown || !done) {
            state.SkipWithError("no card or no translation");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        QProcess::execute(QStringLiteral("bash"),
                          {QStringLiteral("-c"),
                           QStringLiteral("tesseract '%1' - 2>/dev/null | apertium spa-eng >/dev/null").arg(picture)});
        const double reference = double(clock.elapsed());
        const double mapped = shown->value(QStringLiteral("ms")).toDouble();
        const double first = done->value(QStringLiteral("ms")).toDouble();
        card += mapped;
        translated += first;
        shell += reference;
        met += first <= 1.2 * reference + 100 ? 1 : 0;
        mappedMet += mapped <= 100 ? 1 : 0;
        ++count;
    }
    harness.terminate();
    harness.waitForFinished(10000);
    if (count == 0)
        return;
    state.counters["card"] = card / count;
    state.counters["translated"] = translated / count;
    state.counters["shell"] = shell / count;
    state.counters["goal"] = 1.2 * shell / count + 100;
    state.counters["met"] = met / count;
    state.counters["mapped_met"] = mappedMet / count;
}

BENCHMARK(BM_TranslationCard)->Iterations(8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
