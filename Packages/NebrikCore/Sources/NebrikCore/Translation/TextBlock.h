#pragma once
// One translatable block of recognised text: a paragraph, a list item or a
// label, with its lines in reading order, their joined text, the box in image
// pixels (top-left origin), the median line height, the weakest confidence, the
// list marker that begins the text and an indent level of 0 to 6.
#include "NebrikCore/Translation/RecognizedLine.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace NebrikCore {

struct TextBlock {
    QList<RecognizedLine> lines;
    QString text;
    QRectF pixelBox;
    double lineHeight = 0;
    float confidence = 0;
    // Absent for a block that is no list item, or when markers were not looked for.
    std::optional<QString> marker;
    qint64 indentLevel = 0;

    // The text without its list marker when the marker still begins it, the
    // part that is sent for translation; else the text unchanged.
    QString translatableText() const;

    // Boxes compared exactly once standardised.
    friend bool operator==(const TextBlock& a, const TextBlock& b);
};

}  // namespace NebrikCore
