#pragma once
// The contrasting outline around annotation glyphs: the glyph contours stroked
// with round joins, centred on the contours (the fill drawn afterwards covers
// the inner half).
//
// Stroking glyph outlines is the slowest part of drawing outlined text, so the
// strokes of glyphs up to `maximumSpriteSide` device pixels are kept as
// sprites, keyed by face, glyph, size, outline width, colour, device scale and
// the quarter pixel the glyph's origin falls on, and blitted; larger glyphs,
// and painters whose transform turns or shears, stroke the paths. The sprite
// store is process-wide, locked and bounded in bytes (a full store is emptied
// whole).
#include <QColor>
#include <QGlyphRun>
#include <QList>
#include <QPointF>

class QPainter;

namespace NebrikAnnotation::GlyphOutlines {

inline constexpr int maximumSpriteSide = 256;
inline constexpr qint64 maximumSpriteBytes = qint64(64) << 20;

enum class Mode { automatic, paths };

// Strokes the outlines of the runs, whose glyph positions are relative to
// `origin` (the baseline's start), in image coordinates through the painter's
// transform.
void stroke(QPainter& painter, const QList<QGlyphRun>& runs, QPointF origin, double width, const QColor& color,
            Mode mode = Mode::automatic);

// The sprite store (for tests and benchmarks).
qint64 spriteBytes();
int spriteCount();
void clearSprites();

}  // namespace NebrikAnnotation::GlyphOutlines
