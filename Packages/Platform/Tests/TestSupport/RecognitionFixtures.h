#pragma once
// Images for recognition tests, made by the test itself with real tools:
// ImageMagick renders text in a known font (DejaVu Sans), qrencode makes QR
// codes.
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

namespace TestSupport::RecognitionFixtures {

struct TextLine {
    QString text;
    // Where the text starts: its left edge and its baseline, in pixels.
    QPoint origin;
};

// Black text on the background ("white", "none" for transparent, or any
// ImageMagick colour) as a PNG at path.
bool renderText(const QString& path, const QSize& size, const QList<TextLine>& lines, int pointSize = 36,
                const QString& background = QStringLiteral("white"));

// A QR code of the payload as a PNG: text mode, or 8-bit mode for binary data.
// moduleSize pixels per module, with a quiet zone of four modules.
bool renderQRCode(const QString& path, const QByteArray& payload, bool binary = false, int moduleSize = 6);

// Lays the image at overlay onto the one at base, its top left at `at`, and
// writes the result to out.
bool composite(const QString& base, const QString& overlay, const QPoint& at, const QString& out);

// The words of a text in lower case, for comparing what was read with what
// was written regardless of case and spacing.
QStringList lowerWords(const QString& text);

}  // namespace TestSupport::RecognitionFixtures
