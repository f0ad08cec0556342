#pragma once
// One recognised line of text as a recogniser reports it: its text, its box
// relative to the image (0 to 1 of the width and height, origin at the bottom
// left, y up) and the recogniser's confidence. Nothing is validated or clamped.
#include <QRectF>
#include <QString>
#include <QtGlobal>

namespace NebrikCore {

struct RecognizedLine {
    QString text;
    QRectF normalizedBox;
    float confidence = 0;

    // Equal texts, equal boxes once standardised (a negative width or height
    // turned round) compared exactly, and equal confidences.
    friend bool operator==(const RecognizedLine& a, const RecognizedLine& b);
};

// Combines the text, the standardised box's x, y, width and height and the
// confidence; -0 hashes like 0, so equal lines hash alike.
size_t qHash(const RecognizedLine& line, size_t seed = 0);

}  // namespace NebrikCore
