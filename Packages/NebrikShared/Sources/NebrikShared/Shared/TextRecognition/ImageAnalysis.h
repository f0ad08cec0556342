#pragma once
// What Live Text knows about an image: its text lines with their words, and its
// QR codes, every box normalised to the image (0 to 1, origin at the bottom
// left). Made by an ImageAnalyzing; shown and selected in a LiveTextOverlay.
#include <QList>
#include <QRectF>
#include <QString>

namespace NebrikShared {

struct ImageAnalysis {
    struct Word {
        QString text;
        QRectF normalizedBox;
        friend bool operator==(const Word&, const Word&) = default;
    };
    struct Line {
        QString text;
        QRectF normalizedBox;
        QList<Word> words;
        friend bool operator==(const Line&, const Line&) = default;
    };
    struct Code {
        QString payload;
        QRectF normalizedBox;
        friend bool operator==(const Code&, const Code&) = default;
    };

    // In reading order.
    QList<Line> lines;
    // In the order found.
    QList<Code> codes;

    // The lines' texts joined by "\n"; the codes are not part of it.
    QString transcript() const;
    bool isEmpty() const { return lines.isEmpty() && codes.isEmpty(); }

    friend bool operator==(const ImageAnalysis&, const ImageAnalysis&) = default;
};

}  // namespace NebrikShared
