#pragma once
// PNG files built byte by byte, for pictures Qt's writer does not make.
#include <QByteArray>
#include <QColor>
#include <QtEndian>
#include <zlib.h>

namespace TestSupport {

// One chunk: length, type, data and its checksum.
inline QByteArray pngChunk(const char* type, const QByteArray& data)
{
    QByteArray out;
    const quint32 length = qToBigEndian(quint32(data.size()));
    out.append(reinterpret_cast<const char*>(&length), 4);
    const QByteArray body = QByteArray(type, 4) + data;
    out.append(body);
    const quint32 crc =
        qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))));
    out.append(reinterpret_cast<const char*>(&crc), 4);
    return out;
}

// An interlaced (Adam7) RGB picture of one colour: its rows arrive in passes.
inline QByteArray interlacedPNG(int width, int height, QRgb colour)
{
    QByteArray ihdr;
    const quint32 w = qToBigEndian(quint32(width)), h = qToBigEndian(quint32(height));
    ihdr.append(reinterpret_cast<const char*>(&w), 4).append(reinterpret_cast<const char*>(&h), 4);
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(1));
    const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                              {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QByteArray raw;
    for (const auto& p : passes) {
        const int columns = width > p[0] ? (width - p[0] + p[2] - 1) / p[2] : 0;
        const int rows = height > p[1] ? (height - p[1] + p[3] - 1) / p[3] : 0;
        for (int r = 0; columns > 0 && r < rows; ++r) {
            raw.append('\0');
            for (int c = 0; c < columns; ++c)
                raw.append(char(qRed(colour))).append(char(qGreen(colour))).append(char(qBlue(colour)));
        }
    }
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", qCompress(raw).mid(4)) +
           pngChunk("IEND", {});
}

}  // namespace TestSupport
