#pragma once
// The single-letter keys that switch what a region session is for while a
// region is being chosen: five keep the session and change its mode, two end it
// and start another feature. The hint panel draws one chip per row in this
// order, the immediate group after a divider. Constant data; any thread.
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

struct CaptureModeTarget {
    enum class Kind { overlay, audio, presentation };
    Kind kind = Kind::overlay;
    // Only for `overlay`.
    RegionSelectionHandler::Mode mode = RegionSelectionHandler::Mode::annotate;

    static CaptureModeTarget overlay(RegionSelectionHandler::Mode m) { return {Kind::overlay, m}; }
    static CaptureModeTarget audio() { return {Kind::audio, {}}; }
    static CaptureModeTarget presentation() { return {Kind::presentation, {}}; }

    friend bool operator==(const CaptureModeTarget& a, const CaptureModeTarget& b)
    {
        return a.kind == b.kind && (a.kind != Kind::overlay || a.mode == b.mode);
    }
};

struct CaptureModeShortcut {
    CaptureModeTarget target;
    // Lower case, as in the table.
    QChar key;
    // The virtual key code of the physical key (Platform/Input/KeyCodes.h).
    uint16_t keyCode = 0;
    QString titleKey;
    // The icon map's name of the chip's glyph.
    QString symbol;

    QString id() const { return QString(key); }
    QString keyLabel() const { return QString(key).toUpper(); }
    // The mode leaves the region session at once.
    bool startsImmediately() const { return target.kind != CaptureModeTarget::Kind::overlay; }

    friend bool operator==(const CaptureModeShortcut&, const CaptureModeShortcut&) = default;
};

namespace CaptureModeShortcuts {

const QList<CaptureModeShortcut>& all();
std::optional<CaptureModeShortcut> shortcut(uint16_t keyCode);
std::optional<CaptureModeShortcut> shortcut(const CaptureModeTarget& target);
// Where the rows that leave the session begin.
std::optional<int> immediateGroupStart();

}  // namespace CaptureModeShortcuts
}  // namespace NebrikShared
