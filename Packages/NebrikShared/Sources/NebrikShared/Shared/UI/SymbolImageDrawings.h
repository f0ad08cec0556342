#pragma once
// The drawings behind SymbolImage, split by the part of the program that names
// them, so that each table stays small. Internal to SymbolImage.
#include <QColor>
#include <QHash>
#include <QRectF>
#include <QString>

class QPainter;

namespace NebrikShared::SymbolImage {

// Draws into `box`, a square.
using Drawing = void (*)(QPainter&, const QRectF&, const QColor&);

// The symbols of the settings window: section symbols, navigation chevrons,
// search, status marks.
const QHash<QString, Drawing>& settingsDrawings();
// The symbols of the annotation toolbar.
const QHash<QString, Drawing>& annotationDrawings();
// The symbols of the scroll capture's head-up display and preview.
const QHash<QString, Drawing>& scrollCaptureDrawings();
// The symbols of the bar that sets up a screen recording.
const QHash<QString, Drawing>& recordingDrawings();
// The symbols of the presentation toolbar and its effects.
const QHash<QString, Drawing>& presentationDrawings();
// The symbols of the capture card.
const QHash<QString, Drawing>& captureCardDrawings();
// The symbols of the translation settings: engine rows, pair rows, history.
const QHash<QString, Drawing>& translationSettingsDrawings();

}  // namespace NebrikShared::SymbolImage
