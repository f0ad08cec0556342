#include "NebrikShared/Capture/Annotation/AnnotationImageImport.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include "NebrikAnnotation/AnnotationImageDecodeCache.h"
#include "NebrikAnnotation/AnnotationRenderer.h"
#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikAnnotation/PngScaledDecoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace NebrikShared::AnnotationImageImport {

using namespace NebrikAnnotation;

namespace {

const QString pngType = QStringLiteral("image/png");
const QString tiffType = QStringLiteral("image/tiff");
const QString uriListType = QStringLiteral("text/uri-list");
// Pictures whose full decode would take more than this are refused, unless
// their decoder scales while it decodes (JPEG).
constexpr qint64 maximumDecodedBytes = qint64(256) << 20;

QStringList imageTypes()
{
    QStringList types{pngType, tiffType};
    for (const QByteArray& type : QImageReader::supportedMimeTypes()) {
        const QString name = QString::fromLatin1(type);
        if (!types.contains(name))
            types.append(name);
    }
    return types;
}

// Local file paths of a URL list or of the file manager's copy list; remote
// URLs are left out.
QStringList localPaths(const QString& type, const QByteArray& bytes)
{
    QStringList paths;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#') || line == "copy" || line == "cut")
            continue;
        const QUrl url = QUrl::fromEncoded(line);
        if (!url.isValid() || !url.isLocalFile())
            continue;
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            continue;
        paths.append(url.toLocalFile());
    }
    Q_UNUSED(type);
    return paths;
}

bool fileLooksLikeImage(const QString& path)
{
    const std::optional<QByteArray> prefix = Platform::RegularFile::readPrefix(path, 4096);
    if (!prefix || prefix->isEmpty())
        return false;
    QByteArray copy = *prefix;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return !QImageReader::imageFormat(&buffer).isEmpty();
}

std::optional<QByteArray> readFile(const QString& path)
{
    std::optional<Platform::RegularFile::Handle> handle = Platform::RegularFile::open(path);
    if (!handle)
        return std::nullopt;
    const qint64 size = handle->size();
    if (size < 1 || size > maximumBytes)
        return std::nullopt;
    QFile file;
    if (!file.open(handle->fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return std::nullopt;
    QByteArray bytes = file.read(maximumBytes + 1);
    if (bytes.isEmpty() || bytes.size() > maximumBytes)
        return std::nullopt;
    return bytes;
}

std::optional<AnnotationImage> made(const QByteArray& data, QSize size)
{
    if (size.width() < 1 || size.height() < 1)
        return std::nullopt;
    return AnnotationImage{QUuid::createUuid(), data, double(size.width()), double(size.height())};
}

// The pixels as decoding the encoded bytes gives them back, so the first
// redraw need not decode a large picture again: straight RGB for an opaque
// PNG, unpremultiplied ARGB otherwise, in sRGB.
QImage asDecoded(const QImage& image, const QByteArray& png)
{
    constexpr int colourTypeOffset = 8 + 8 + 8 + 1;  // signature, IHDR length and type, size, depth
    const bool rgb = png.size() > colourTypeOffset && png.at(colourTypeOffset) == 2;
    if (rgb) {
        QImage decoded = image.convertToFormat(QImage::Format_RGB32);
        decoded.setColorSpace(QColorSpace(QColorSpace::SRgb));
        return decoded;
    }
    // The encoder's own unpremultiply, which Qt's conversion does not match in
    // every last bit.
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage decoded(premultiplied.size(), QImage::Format_ARGB32);
    if (decoded.isNull())
        return {};
    for (int y = 0; y < decoded.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(premultiplied.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(decoded.scanLine(y));
        for (int x = 0; x < decoded.width(); ++x)
            to[x] = qUnpremultiply(from[x]);
    }
    decoded.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return decoded;
}

}  // namespace

QStringList acceptedTypes()
{
    QStringList types{uriListType, gnomeCopiedFilesType};
    types.append(imageTypes());
    return types;
}

namespace {

bool canImportTypes(const QStringList& offered, const TypeReader& read)
{
    const QStringList images = imageTypes();
    for (const QString& type : offered)
        if (images.contains(type))
            return true;
    for (const QString& type : {uriListType, gnomeCopiedFilesType}) {
        if (!offered.contains(type))
            continue;
        // A URL list is small; its bytes are read, never the files'.
        const std::optional<QByteArray> list = read(type);
        if (!list)
            continue;
        for (const QString& path : localPaths(type, *list))
            if (fileLooksLikeImage(path))
                return true;
    }
    return false;
}

TypeReader mimeReader(const QMimeData& data)
{
    return [&data](const QString& type) -> std::optional<QByteArray> {
        if (!data.hasFormat(type))
            return std::nullopt;
        QByteArray bytes = data.data(type);
        if (bytes.size() > maximumBytes)
            return std::nullopt;
        return bytes;
    };
}

TypeReader pasteboardReader(const Platform::Pasteboard& pasteboard)
{
    return [&pasteboard](const QString& type) { return pasteboard.data(type, maximumBytes); };
}

}  // namespace

bool canImport(const QStringList& offeredTypes, const TypeReader& read)
{
    return canImportTypes(offeredTypes, read);
}

bool canImport(const QMimeData& data)
{
    return canImportTypes(data.formats(), mimeReader(data));
}

bool canImport(const Platform::Pasteboard& pasteboard)
{
    return canImportTypes(pasteboard.offeredTypes(), pasteboardReader(pasteboard));
}

int maxPixel(QSizeF canvas)
{
    const double longer = std::max(canvas.width(), canvas.height());
    if (!std::isfinite(longer) || longer <= 0)
        return 256;
    const double doubled = 2 * std::ceil(std::min(longer, 1e6));
    return int(std::clamp(doubled, 256.0, 4096.0));
}

std::optional<AnnotationImage> payloadFromEncoded(const QByteArray& bytes, int maxPixel)
{
    if (bytes.isEmpty() || bytes.size() > maximumBytes || maxPixel < 1)
        return std::nullopt;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() < 1 || size.height() < 1)
        return std::nullopt;
    const QByteArray format = reader.format();
    const int longest = std::max(size.width(), size.height());
    const bool upright = reader.transformation() == QImageIOHandler::TransformationNone;
    if (format == "png" && upright && longest <= maxPixel)
        return made(bytes, size);

    const qint64 fullBytes = qint64(size.width()) * qint64(size.height()) * 4;
    if (fullBytes > maximumDecodedBytes && format != "jpeg" && format != "jpg")
        return std::nullopt;
    QSize scaled = size;
    if (longest > maxPixel) {
        const double factor = double(maxPixel) / longest;
        scaled = QSize(std::max(1, int(std::round(size.width() * factor))),
                       std::max(1, int(std::round(size.height() * factor))));
        reader.setScaledSize(scaled);
    }
    QImage image;
    std::optional<QByteArray> png;
    // A PNG is brought down row by row as it decodes, never held at full size;
    // an opaque one is encoded band by band on idle threads meanwhile.
    if (format == "png" && upright && PngScaledDecoder::rowByRowSize(bytes) == size) {
        std::optional<PngEncoder::RowStream> stream;
        const PngScaledDecoder::Progress progress = [&stream](const QImage& rows, int finalRows) {
            if (!stream)
                stream.emplace(rows);
            stream->rowsFinal(finalRows);
        };
        std::optional<QImage> decoded = PngScaledDecoder::decodeScaled(bytes, scaled, progress);
        if (!decoded)
            return std::nullopt;
        if (decoded->format() == QImage::Format_RGB32 && stream)
            png = stream->finish();
        stream.reset();
        image = std::move(*decoded);
    } else {
        image = reader.read();
    }
    if (image.isNull())
        return std::nullopt;
    const int decodedLongest = std::max(image.width(), image.height());
    if (decodedLongest > maxPixel)
        image = image.scaled(maxPixel, maxPixel, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!png)
        png = AnnotationRenderer::encodePNG(image);
    if (!png)
        return std::nullopt;
    std::optional<AnnotationImage> picture = made(*png, image.size());
    if (picture)
        if (QImage decoded = asDecoded(image, *png); !decoded.isNull())
            AnnotationImageDecodeCache::remember(picture->id, decoded);
    return picture;
}

std::optional<AnnotationImage> payloadFromFile(const QString& path, int maxPixel)
{
    const std::optional<QByteArray> bytes = readFile(path);
    return bytes ? payloadFromEncoded(*bytes, maxPixel) : std::nullopt;
}

std::optional<AnnotationImage> payload(const QStringList& offered, const TypeReader& read, int maxPixel)
{
    for (const QString& type : {uriListType, gnomeCopiedFilesType}) {
        if (!offered.contains(type))
            continue;
        if (const std::optional<QByteArray> list = read(type))
            for (const QString& path : localPaths(type, *list))
                if (std::optional<AnnotationImage> image = payloadFromFile(path, maxPixel))
                    return image;
    }
    for (const QString& type : imageTypes()) {
        if (!offered.contains(type))
            continue;
        if (const std::optional<QByteArray> bytes = read(type))
            if (std::optional<AnnotationImage> image = payloadFromEncoded(*bytes, maxPixel))
                return image;
    }
    return std::nullopt;
}

std::optional<AnnotationImage> payload(const QMimeData& data, int maxPixel)
{
    return payload(data.formats(), mimeReader(data), maxPixel);
}

std::optional<AnnotationImage> payload(const Platform::Pasteboard& pasteboard, int maxPixel)
{
    return payload(pasteboard.offeredTypes(), pasteboardReader(pasteboard), maxPixel);
}

QRectF placement(QSizeF pixelSize, QSizeF canvasSize, std::optional<QPointF> anchor, double pointsPerPixel)
{
    const double pw = pixelSize.width() * pointsPerPixel, ph = pixelSize.height() * pointsPerPixel;
    const double cw = canvasSize.width(), ch = canvasSize.height();
    if (!(pw > 0 && ph > 0 && cw > 0 && ch > 0) || !std::isfinite(pw) || !std::isfinite(ph) || !std::isfinite(cw) ||
        !std::isfinite(ch))
        return {};
    const double factor = std::min({1.0, (cw / 2) / pw, (ch / 2) / ph});
    const double w = std::max(1.0, std::round(pw * factor));
    const double h = std::max(1.0, std::round(ph * factor));
    const QPointF center =
        anchor && std::isfinite(anchor->x()) && std::isfinite(anchor->y()) ? *anchor : QPointF(cw / 2, ch / 2);
    const double x = std::min(std::max(std::round(center.x() - w / 2), 0.0), cw - w);
    const double y = std::min(std::max(std::round(center.y() - h / 2), 0.0), ch - h);
    return {x, y, w, h};
}

AnnotationElement element(const AnnotationImage& image, const QRectF& rect)
{
    AnnotationElement made;
    made.id = QUuid::createUuid();
    made.kind = AnnotationKind::image(image);
    made.geometry = Geometry::rect(rect);
    made.style = AnnotationStyle::defaults();
    return made;
}

}  // namespace NebrikShared::AnnotationImageImport
