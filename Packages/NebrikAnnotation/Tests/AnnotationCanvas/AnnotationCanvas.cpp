// A test program of the annotation renderer.
//
//   stikto-annotation-canvas --render BASE ELEMENTS.json OUT.png [--crop X,Y,W,H]
//
// flattens the elements (a JSON array of elements in their stored form) over
// the base image and writes the PNG. Exit status 0 after writing; otherwise a
// message on standard error and status 1 (2 for wrong arguments).
//
// Without --render it shows the image in an annotation canvas (the window
// mode, built with the canvas; see the README). With --glyph-button it shows
// one adjustable glyph button of the toolbar and prints its callbacks.
#include "NebrikAnnotation/AnnotationRenderer.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QSaveFile>
#include <QStringList>
#include <charconv>
#include <cstdio>
#include <exception>
#include <string>

using namespace NebrikAnnotation;

namespace {

constexpr qsizetype maximumElements = 10'000;
constexpr qsizetype maximumPathPoints = 100'000;
constexpr qint64 maximumJsonBytes = qint64(256) << 20;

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

// The largest point list anywhere inside a JSON value.
qsizetype largestList(const QJsonValue& value)
{
    qsizetype largest = 0;
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        largest = array.size();
        for (const QJsonValue& item : array)
            if (item.isArray() && item.toArray().size() > 2)
                largest = std::max(largest, largestList(item));
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            largest = std::max(largest, largestList(it.value()));
    }
    return largest;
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
    if (file.size() > maximumJsonBytes)
        return fail(QStringLiteral("%1 is larger than 256 MiB").arg(elementsPath));
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return fail(QStringLiteral("%1 is not JSON: %2").arg(elementsPath, error.errorString()));
    if (!json.isArray())
        return fail(QStringLiteral("%1 does not hold an array of elements").arg(elementsPath));
    const QJsonArray array = json.array();
    if (array.size() > maximumElements)
        return fail(QStringLiteral("%1 holds %2 elements; at most %3 are read")
                        .arg(elementsPath)
                        .arg(array.size())
                        .arg(maximumElements));
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonValue geometry = array[i].toObject().value(QStringLiteral("geometry"));
        const QJsonValue midPoints =
            array[i].toObject().value(QStringLiteral("style")).toObject().value(QStringLiteral("midPoints"));
        if (largestList(geometry) > maximumPathPoints || largestList(midPoints) > maximumPathPoints)
            return fail(QStringLiteral("element %1 has more than %2 points").arg(i).arg(maximumPathPoints));
        try {
            document.elements.append(AnnotationElement::fromJson(array[i]));
        } catch (const std::exception& exception) {
            return fail(
                QStringLiteral("element %1 cannot be read: %2").arg(i).arg(QString::fromUtf8(exception.what())));
        }
    }

    const std::optional<QByteArray> png = AnnotationRenderer::renderPNG(document);
    if (!png)
        return fail(QStringLiteral("the document cannot be flattened"));
    QSaveFile out(outPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(*png) != png->size() || !out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(outPath, out.errorString()));
    return 0;
}
