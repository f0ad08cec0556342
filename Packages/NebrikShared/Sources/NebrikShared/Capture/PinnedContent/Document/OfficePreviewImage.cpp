#include "NebrikShared/Capture/PinnedContent/Document/OfficePreviewImage.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>
#include <zlib.h>

namespace NebrikShared::OfficePreviewImage {

namespace {

constexpr quint32 endSignature = 0x06054b50;
constexpr quint32 centralSignature = 0x02014b50;
constexpr quint32 localSignature = 0x04034b50;
constexpr int endRecordSize = 22;
constexpr int centralHeaderSize = 46;
constexpr int localHeaderSize = 30;
// The end record sits within the last 64 KiB (its comment) of the file.
constexpr qint64 endSearchBytes = endRecordSize + 0xFFFF;

quint16 u16(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 u32(const QByteArray& data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

QByteArray readAt(QFile& file, qint64 offset, qint64 length)
{
    if (offset < 0 || length < 0 || offset + length > file.size() || !file.seek(offset))
        return {};
    QByteArray data = file.read(length);
    return data.size() == length ? data : QByteArray();
}

// Raw deflate into exactly `size` bytes.
std::optional<QByteArray> inflateRaw(const QByteArray& compressed, qint64 size)
{
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    const bool complete = result == Z_STREAM_END && stream.total_out == uLong(size);
    inflateEnd(&stream);
    if (!complete)
        return std::nullopt;
    return out;
}

}  // namespace

QStringList entryNames(const QString& extension)
{
    static const QStringList openDocument{"odt", "ods", "odp", "odg", "ott", "ots", "otp"};
    static const QStringList officeOpen{"docx", "xlsx", "pptx", "docm", "xlsm", "pptm", "ppsx"};
    const QString lower = extension.toLower();
    if (openDocument.contains(lower))
        return {QStringLiteral("Thumbnails/thumbnail.png")};
    if (officeOpen.contains(lower))
        return {QStringLiteral("docProps/thumbnail.jpeg"), QStringLiteral("docProps/thumbnail.jpg"),
                QStringLiteral("docProps/thumbnail.png")};
    return {};
}

std::optional<QByteArray> readEntry(const QString& path, const QString& name)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 fileSize = file.size();
    if (fileSize < endRecordSize || fileSize > maximumArchiveBytes)
        return std::nullopt;

    const qint64 tailLength = std::min(fileSize, endSearchBytes);
    const QByteArray tail = readAt(file, fileSize - tailLength, tailLength);
    qsizetype end = -1;
    for (qsizetype at = tail.size() - endRecordSize; at >= 0; --at)
        if (u32(tail, at) == endSignature) {
            end = at;
            break;
        }
    if (end < 0)
        return std::nullopt;
    const quint16 entries = u16(tail, end + 10);
    const quint32 directorySize = u32(tail, end + 12);
    const quint32 directoryOffset = u32(tail, end + 16);
    // 0xFFFF… marks a zip64 archive, which office files never need.
    if (directoryOffset == 0xFFFFFFFF || directorySize > quint32(maximumEntryBytes))
        return std::nullopt;
    const QByteArray directory = readAt(file, directoryOffset, directorySize);
    if (directory.isEmpty())
        return std::nullopt;

    const QByteArray wanted = name.toUtf8();
    qsizetype at = 0;
    for (int i = 0; i < entries; ++i) {
        if (at + centralHeaderSize > directory.size() || u32(directory, at) != centralSignature)
            return std::nullopt;
        const quint16 flags = u16(directory, at + 8);
        const quint16 method = u16(directory, at + 10);
        const quint32 compressedSize = u32(directory, at + 20);
        const quint32 size = u32(directory, at + 24);
        const quint16 nameLength = u16(directory, at + 28);
        const quint16 extraLength = u16(directory, at + 30);
        const quint16 commentLength = u16(directory, at + 32);
        const quint32 localOffset = u32(directory, at + 42);
        const qsizetype next = at + centralHeaderSize + nameLength + extraLength + commentLength;
        if (next > directory.size())
            return std::nullopt;
        if (directory.mid(at + centralHeaderSize, nameLength) != wanted) {
            at = next;
            continue;
        }
        // Encrypted, or too large for a preview picture.
        if ((flags & 1) || size > maximumEntryBytes || compressedSize > maximumEntryBytes)
            return std::nullopt;
        const QByteArray local = readAt(file, localOffset, localHeaderSize);
        if (local.isEmpty() || u32(local, 0) != localSignature)
            return std::nullopt;
        const qint64 dataOffset = qint64(localOffset) + localHeaderSize + u16(local, 26) + u16(local, 28);
        const QByteArray data = readAt(file, dataOffset, compressedSize);
        if (data.size() != qsizetype(compressedSize))
            return std::nullopt;
        if (method == 0)
            return size == compressedSize ? std::optional(data) : std::nullopt;
        if (method == 8)
            return inflateRaw(data, size);
        return std::nullopt;
    }
    return std::nullopt;
}

QImage preview(const QString& path)
{
    for (const QString& name : entryNames(QFileInfo(path).suffix())) {
        const auto bytes = readEntry(path, name);
        if (!bytes)
            continue;
        QBuffer buffer;
        buffer.setData(*bytes);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (!size.isValid() || qint64(size.width()) * size.height() > maximumPixels)
            continue;
        const QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return {};
}

}  // namespace NebrikShared::OfficePreviewImage
