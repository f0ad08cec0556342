// Pasting a picture into the annotation editor, and what undo then holds.
//  - Ctrl+V of a 4000 × 3000 PNG (a photograph's worth of detail) that another
//    program (xclip) offers on the clipboard, into a 1920 × 1080 document: the
//    transfer over the X server, the decode scaled to the document's limit
//    (3840 pixels), the re-encode and the insertion. Goal: at most 0.5 s on
//    two cores. Each paste is paired with its reference: the same steps with
//    Qt's reader, which decodes the whole picture and then scales it. Run with
//    --benchmark_enable_random_interleaving=true and repetitions so that pairs
//    share the machine's load. CPU times are the whole process's (pool threads
//    included); minor_faults counts the pages touched for the first time, which
//    cost tens of microseconds each on a virtual machine.
//  - Resident growth after 100 undo steps (nudges of the pasted picture, each
//    run closed). Goal: the picture's bytes held once. The reference is the
//    growth of holding those bytes alone.
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/AnnotationImageImport.h"

#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/PngScaledDecoder.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include "ResidentMemory.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

using namespace NebrikAnnotation;
using NebrikShared::AnnotationEditorController;
namespace Import = NebrikShared::AnnotationImageImport;

namespace {

NebrikShared::AnnotationEditorOptions noSaving()
{
    NebrikShared::AnnotationEditorOptions options;
    options.persistsDefaults = false;
    return options;
}

const QSize pictureSize(4000, 3000);
const QSize documentSize(1920, 1080);

// A gradient with grain: about as hard to compress as a photograph.
const QByteArray& picturePNG()
{
    static const QByteArray bytes = [] {
        QImage image(pictureSize, QImage::Format_RGB32);
        QRandomGenerator random(5);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grain = int(random.bounded(9)) - 4;
                row[x] = qRgb(std::clamp(40 + x * 180 / 4000 + grain, 0, 255),
                              std::clamp(70 + y * 120 / 3000 + grain, 0, 255),
                              std::clamp(120 + (x + y) * 60 / 7000 + grain, 0, 255));
            }
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.write(image);
        return png;
    }();
    return bytes;
}

struct Editor {
    Platform::UserDefaults defaults;
    Platform::ManualScheduler scheduler;
    std::unique_ptr<AnnotationEditorController> controller;
    Editor()
    {
        Platform::UserDefaults::setStandardForTesting(&defaults);
        AnnotationDocument doc;
        doc.base = QImage(documentSize, QImage::Format_ARGB32_Premultiplied);
        doc.base.fill(Qt::white);
        controller = std::make_unique<AnnotationEditorController>(std::move(doc), noSaving(), defaults, scheduler,
                                                                  NebrikAnnotation::PixelBufferPool::shared());
    }
    ~Editor() { Platform::UserDefaults::setStandardForTesting(nullptr); }
};

// xclip owning the clipboard with the picture, as another program would.
class ForeignClipboard {
public:
    bool start()
    {
        if (!m_dir.isValid() || QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            return false;
        const QString path = m_dir.filePath(QStringLiteral("picture.png"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(picturePNG()) != picturePNG().size())
            return false;
        file.close();
        m_xclip.start(QStringLiteral("xclip"),
                      {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                       QStringLiteral("image/png"), QStringLiteral("-loops"), QStringLiteral("0"), QStringLiteral("-i"),
                       path});
        if (!m_xclip.waitForStarted(5000))
            return false;
        // xclip takes the selection once it has read the file.
        Platform::Pasteboard& general = Platform::Pasteboard::general();
        for (int i = 0; i < 200; ++i) {
            QCoreApplication::processEvents();
            if (!general.isOwnedByThisProcess() && general.offeredTypes().contains(QStringLiteral("image/png")))
                return true;
            QThread::msleep(25);
        }
        return false;
    }
    ~ForeignClipboard()
    {
        m_xclip.kill();
        m_xclip.waitForFinished(2000);
    }

private:
    QTemporaryDir m_dir;
    QProcess m_xclip;
};

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The decode before row-by-row scaling: Qt's reader decodes the whole picture
// and scales it smoothly, then the scaled picture is encoded.
std::optional<AnnotationImage> referencePayload(const QByteArray& bytes, int maxPixel)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const double factor = double(maxPixel) / std::max(size.width(), size.height());
    if (factor < 1)
        reader.setScaledSize(QSize(std::max(1, int(std::round(size.width() * factor))),
                                   std::max(1, int(std::round(size.height() * factor)))));
    const QImage image = reader.read();
    const std::optional<QByteArray> png = AnnotationRenderer::encodePNG(image);
    if (image.isNull() || !png)
        return std::nullopt;
    return AnnotationImage{QUuid::createUuid(), *png, double(image.width()), double(image.height())};
}

using Decoder = std::optional<AnnotationImage> (*)(const QByteArray&, int);

void pasteFromAnotherProgram(benchmark::State& state, bool reference)
{
    ForeignClipboard clipboard;
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !clipboard.start()) {
        state.SkipWithError("needs the test desktop and xclip");
        return;
    }
    const int maxPixel = Import::maxPixel(QSizeF(documentSize));
    qsizetype kept = 0;
    long faults = 0;
    for (auto _ : state) {
        Editor editor;
        const long before = minorFaults();
        Platform::Pasteboard& general = Platform::Pasteboard::general();
        std::optional<AnnotationImage> image;
        if (!reference) {
            image = Import::payload(general, maxPixel);
        } else if (const std::optional<QByteArray> bytes =
                       general.data(QStringLiteral("image/png"), Import::maximumBytes)) {
            image = referencePayload(*bytes, maxPixel);
        }
        if (!image) {
            state.SkipWithError("the clipboard yielded no picture");
            return;
        }
        editor.controller->elementCommands().insertImage(*image, std::nullopt);
        faults += minorFaults() - before;
        kept = image->data.size();
    }
    state.counters["png_mib"] = double(picturePNG().size()) / (1 << 20);
    state.counters["kept_mib"] = double(kept) / (1 << 20);
    state.counters["minor_faults"] = double(faults) / double(state.iterations());
}

void BM_PastePictureFromAnotherProgram(benchmark::State& state)
{
    pasteFromAnotherProgram(state, false);
}
BENCHMARK(BM_PastePictureFromAnotherProgram)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

void BM_PastePictureFromAnotherProgramReference(benchmark::State& state)
{
    pasteFromAnotherProgram(state, true);
}
BENCHMARK(BM_PastePictureFromAnotherProgramReference)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime();

// The parts of a paste: the transfer alone, and the decode and re-encode alone.
void BM_PastePictureTransferOnly(benchmark::State& state)
{
    ForeignClipboard clipboard;
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !clipboard.start()) {
        state.SkipWithError("needs the test desktop and xclip");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Platform::Pasteboard::general().data(QStringLiteral("image/png"), Import::maximumBytes));
}
BENCHMARK(BM_PastePictureTransferOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void decodeOnly(benchmark::State& state, Decoder decode)
{
    const int maxPixel = Import::maxPixel(QSizeF(documentSize));
    long faults = 0;
    for (auto _ : state) {
        const long before = minorFaults();
        benchmark::DoNotOptimize(decode(picturePNG(), maxPixel));
        faults += minorFaults() - before;
    }
    state.counters["minor_faults"] = double(faults) / double(state.iterations());
}

void BM_PastePictureDecodeOnly(benchmark::State& state)
{
    decodeOnly(state, &Import::payloadFromEncoded);
}
BENCHMARK(BM_PastePictureDecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

void BM_PastePictureDecodeOnlyReference(benchmark::State& state)
{
    decodeOnly(state, &referencePayload);
}
BENCHMARK(BM_PastePictureDecodeOnlyReference)->Unit(benchmark::kMillisecond)->Iterations(5)->MeasureProcessCPUTime();

// The decode's stages on their own: Qt's full decode, its scale to the limit,
// the re-encode of the scaled picture; beside them the row-by-row scaled
// decode that replaces the first two.
void BM_PastePictureStages(benchmark::State& state)
{
    const int maxPixel = Import::maxPixel(QSizeF(documentSize));
    double decode = 0, scale = 0, encode = 0, scaledDecode = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QSize target = pictureSize.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio);
        benchmark::DoNotOptimize(PngScaledDecoder::decodeScaled(picturePNG(), target));
        scaledDecode += timer.nsecsElapsed() / 1e6;
        timer.restart();
        const QImage full = QImage::fromData(picturePNG(), "png");
        decode += timer.nsecsElapsed() / 1e6;
        timer.restart();
        const QImage scaled = full.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scale += timer.nsecsElapsed() / 1e6;
        timer.restart();
        benchmark::DoNotOptimize(AnnotationRenderer::encodePNG(scaled));
        encode += timer.nsecsElapsed() / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["decode_ms"] = decode / n;
    state.counters["scale_ms"] = scale / n;
    state.counters["encode_ms"] = encode / n;
    state.counters["rowwise_decode_ms"] = scaledDecode / n;
}
BENCHMARK(BM_PastePictureStages)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PastePictureFullDecodeReference(benchmark::State& state)
{
    const int maxPixel = Import::maxPixel(QSizeF(documentSize));
    for (auto _ : state) {
        QImage full = QImage::fromData(picturePNG());
        benchmark::DoNotOptimize(full.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}
BENCHMARK(BM_PastePictureFullDecodeReference)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PastedPictureUndoMemory(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray png = picturePNG();
        const std::optional<AnnotationImage> image =
            Import::payloadFromEncoded(png, Import::maxPixel(QSizeF(documentSize)));
        if (!image) {
            state.SkipWithError("no picture");
            return;
        }
        Editor editor;
        AnnotationEditorController& e = *editor.controller;
        const double before = residentMiB();
        const QUuid id = e.elementCommands().insertImage(*image, std::nullopt);
        e.selection().setPrimary(id);
        for (int i = 0; i < 100; ++i) {
            e.adjustments().nudgeSelected(1, 0);
            editor.scheduler.advance(1);  // each nudge its own run, its own step
        }
        const double after = residentMiB();
        // The distinct picture buffers the document and its history hold.
        QSet<const char*> buffers;
        UndoStack history = e.history().stack();
        AnnotationSnapshot current = e.document().snapshot();
        while (std::optional<AnnotationSnapshot> previous = history.undo(current)) {
            for (const AnnotationElement& element : previous->elements)
                if (const AnnotationImage* picture = element.kind.imagePayload())
                    buffers.insert(picture->data.constData());
            current = *previous;
        }
        state.counters["undo_steps"] = double(e.history().stack().pastCount());
        state.counters["picture_mib"] = double(image->data.size()) / (1 << 20);
        state.counters["growth_mib"] = after - before;
        state.counters["distinct_buffers"] = double(buffers.size());
    }
}
BENCHMARK(BM_PastedPictureUndoMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PastedPictureUndoMemoryReference(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<AnnotationImage> image =
            Import::payloadFromEncoded(picturePNG(), Import::maxPixel(QSizeF(documentSize)));
        const double before = residentMiB();
        QByteArray held = image ? image->data : QByteArray();
        held.detach();  // a copy of its own, as a second holder would make
        benchmark::DoNotOptimize(held.constData());
        state.counters["growth_mib"] = residentMiB() - before;
    }
}
BENCHMARK(BM_PastedPictureUndoMemoryReference)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
