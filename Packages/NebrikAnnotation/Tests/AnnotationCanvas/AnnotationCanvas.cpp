// A test program of the annotation renderer.
//
//   stikto-annotation-canvas --render BASE ELEMENTS.json OUT.png [--crop X,Y,W,H]
//
// flattens the elements (a JSON array of elements in their stored form) over
// the base image and writes the PNG. Exit status 0 after writing; otherwise a
// message on standard error and status 1 (2 for wrong arguments). With
// STIKTO_RENDER_TIMING set it also prints, on standard output, how long the
// drawing took apart from reading the input and encoding the PNG:
//   drawing 0.812345 s, encoding 0.301234 s
//
// Without --render it shows the image in an annotation canvas (the window
// mode, built with the canvas; see docs/test-programs.md). With --glyph-button it shows
// one adjustable glyph button of the toolbar and prints its callbacks.
#include "NebrikAnnotation/AnnotationElementsReader.h"
#include "NebrikAnnotation/AnnotationRenderer.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QSaveFile>
#include <QStringList>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>

using namespace NebrikAnnotation;

namespace {

int fail(const QString& message, int status = 1)
{
    std::fprintf(stderr, "stikto-annotation-canvas: %s\n", qPrintable(message));
    return status;
}

int usage()
{
    return fail(QStringLiteral("usage: stikto-annotation-canvas --render BASE ELEMENTS.json OUT.png "
                               "[--crop X,Y,W,H]"),
                2);
}

std::optional<QRectF> parseCrop(const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 4)
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        const std::string part = parts[i].trimmed().toStdString();
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), values[i]);
        if (error != std::errc() || end != part.data() + part.size() || part.empty())
            return std::nullopt;
    }
    return QRectF(values[0], values[1], values[2], values[3]);
}

}  // namespace

int runAnnotationCanvasWindow(int argc, char** argv);
int runGlyphButtonWindow(int argc, char** argv);

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--glyph-button")
        return runGlyphButtonWindow(argc, argv);
    if (argc > 1 && std::string(argv[1]) != "--render")
        return runAnnotationCanvasWindow(argc, argv);
    // Flattening needs fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 4 || arguments[0] != QLatin1String("--render"))
        return usage();
    std::optional<QRectF> crop;
    if (arguments.size() == 6 && arguments[4] == QLatin1String("--crop")) {
        crop = parseCrop(arguments[5]);
        if (!crop)
            return fail(QStringLiteral("the crop is not four numbers X,Y,W,H: %1").arg(arguments[5]), 2);
    } else if (arguments.size() != 4) {
        return usage();
    }
    const QString basePath = arguments[1], elementsPath = arguments[2], outPath = arguments[3];

    QImageReader reader(basePath);
    reader.setAutoTransform(true);
    AnnotationDocument document;
    document.base = reader.read();
    if (document.base.isNull())
        return fail(QStringLiteral("cannot read the base image %1: %2").arg(basePath, reader.errorString()));
    document.cropRect = crop;

    QFile file(elementsPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(elementsPath, file.errorString()));
    if (file.size() > AnnotationElementsReader::maximumBytes)
        return fail(QStringLiteral("%1 is larger than %2 MiB")
                        .arg(elementsPath)
                        .arg(AnnotationElementsReader::maximumBytes >> 20));
    auto read = AnnotationElementsReader::read(file.readAll(), document.pixelSize());
    if (const QString* refused = std::get_if<QString>(&read))
        return fail(QStringLiteral("%1 is refused: %2").arg(elementsPath, *refused));
    document.elements = std::move(std::get<QList<AnnotationElement>>(read));

    using Clock = std::chrono::steady_clock;
    const Clock::time_point drawingStart = Clock::now();
    const std::optional<QImage> flattened = AnnotationRenderer::render(document, PixelBufferPool::shared());
    const Clock::time_point encodingStart = Clock::now();
    const std::optional<QByteArray> png =
        flattened ? AnnotationRenderer::encodePNG(*flattened) : std::optional<QByteArray>();
    if (!png)
        return fail(QStringLiteral("the document cannot be flattened"));
    if (!qEnvironmentVariableIsEmpty("STIKTO_RENDER_TIMING")) {
        const std::chrono::duration<double> drawing = encodingStart - drawingStart,
                                            encoding = Clock::now() - encodingStart;
        std::printf("drawing %.6f s, encoding %.6f s\n", drawing.count(), encoding.count());
    }
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(*png) != png->size() || !out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(outPath, out.errorString()));
    return 0;
}
