#pragma once
// The seven single-letter capture modes of a region session, in the order the
// hint panel shows them: five that change what the session's selection is for,
// then two that leave the session at once (the "immediate group"). The key
// handling matches a row by the physical key (virtual key code); the hint
// panel draws one chip per row. Constant data, usable from any thread.
#include "NebrikShared/Capture/Screenshot/RegionSelectionHandler.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace NebrikShared {

struct CaptureModeTarget {
    enum class Kind { overlay, audio, presentation };
    Kind kind = Kind::overlay;
    // Meaningful for `overlay` only; equal targets of the other kinds ignore it.
    RegionSelectionHandler::Mode mode = RegionSelectionHandler::Mode::annotate;

    static CaptureModeTarget overlay(RegionSelectionHandler::Mode mode) { return {Kind::overlay, mode}; }
    static CaptureModeTarget audio() { return {Kind::audio}; }
    static CaptureModeTarget presentation() { return {Kind::presentation}; }

    friend bool operator==(const CaptureModeTarget& a, const CaptureModeTarget& b)
    {
        return a.kind == b.kind && (a.kind != Kind::overlay || a.mode == b.mode);
    }
};

struct CaptureModeShortcut {
    CaptureModeTarget target;
    QChar key;  // lower case
    std::uint16_t keyCode = 0;
    QString titleKey;
    QString symbol;

    QString id() const { return QString(key); }
    QString keyLabel() const { return QString(key).toUpper(); }
    bool startsImmediately() const { return target.kind != CaptureModeTarget::Kind::overlay; }

    friend bool operator==(const CaptureModeShortcut&, const CaptureModeShortcut&) = default;
};

namespace CaptureModeShortcuts {

const QList<CaptureModeShortcut>& all();
std::optional<CaptureModeShortcut> shortcut(std::uint16_t keyCode);
std::optional<CaptureModeShortcut> shortcut(const CaptureModeTarget& target);
// The index of the first row that leaves the session.
std::optional<int> immediateGroupStart();

}  // namespace CaptureModeShortcuts

}  // namespace NebrikShared
