#pragma once
// The one reader of annotation elements that come from outside the editor (a
// file, another program) and the one check of what a document may hold, shared
// by every reader and by the editor's paste and duplicate.
//
// Every document within these bounds draws in bounded time: a 4K flattening in
// about a second on one core. They lie far above what a person makes in the
// editor (its text field takes `maximumTypedText` characters), so only
// generated documents meet them; such a document is refused whole, with a
// reason, and nothing of it is drawn.
//
// Texts are counted in UTF-16 code units (QString::size()): a text element's
// text, a step badge's label, the watermark's text and a translated block's
// source and target each count.
//
// Pure; any thread.
#include "NebrikAnnotation/AnnotationElement.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace NebrikAnnotation::AnnotationElementsReader {

inline constexpr qint64 maximumBytes = qint64(256) << 20;
inline constexpr qsizetype maximumElements = 10'000;
inline constexpr qsizetype maximumPathPoints = 100'000;
// The points of all paths and bend lists of a document together.
inline constexpr qsizetype maximumDocumentPoints = 50'000;
// The longest text the editor's in-place field takes.
inline constexpr qsizetype maximumTypedText = 4'000;
// The longest text of one element: ten fields' worth.
inline constexpr qsizetype maximumElementText = 40'000;
// All texts of a document together.
inline constexpr qsizetype maximumDocumentText = 100'000;
// Watermarks: the editor makes one.
inline constexpr qsizetype maximumWatermarks = 4;
// Mosaic, blur and magnifier regions: how many, and their areas inside the
// image together, in whole images.
inline constexpr qsizetype maximumEffects = 500;
inline constexpr double maximumEffectCover = 64;
// What the elements' drawn boxes cover of the image together, in whole
// images: each element is drawn through a picture of its box.
inline constexpr double maximumCover = 64;
// What drawing the strokes of paths, arrows and lines costs, which grows with
// their length and width: the area they sweep inside the image, in pixels,
// with widths under `sweptWidthFloor` counted as it. The editor's largest
// document sweeps about a million pixels (200 strokes of 1,200 pixels and
// 200 arrows, 4 wide); the bound lets such strokes be ten times as long, or
// one stroke 2.5 million pixels.
inline constexpr double sweptWidthFloor = 4;
inline constexpr double maximumStrokeSweep = 10'000'000;
// One arrow, line or dashed stroke, which the path stroker draws: its
// rasterizing slows down sharply where a stroke runs over itself many times.
// Still above a person's minutes of dashed drawing: 125,000 pixels long at
// width 4.
inline constexpr double maximumStrokerSweep = 500'000;

// The text an element carries, in UTF-16 code units.
qsizetype textLength(const AnnotationElement& element);
// The area the element's strokes sweep inside an image of `imageSize` pixels
// (everywhere when it is empty), as `maximumStrokeSweep` counts it.
double strokeSweep(const AnnotationElement& element, QSizeF imageSize);

// Why elements over an image of `imageSize` pixels are refused; nothing when
// they are within the bounds. An empty `imageSize` leaves the covers
// unchecked.
std::optional<QString> refusal(const QList<AnnotationElement>& elements, QSizeF imageSize);
// Why `added` cannot join `document` (a paste, a duplicate).
std::optional<QString> refusal(const QList<AnnotationElement>& document, const QList<AnnotationElement>& added,
                               QSizeF imageSize);

// The elements of a JSON array in their stored form, or why they are refused:
// not JSON, not an array, an element that cannot be read (its index and the
// decoder's reason), or a bound above.
std::variant<QList<AnnotationElement>, QString> read(const QByteArray& json, QSizeF imageSize);

}  // namespace NebrikAnnotation::AnnotationElementsReader
