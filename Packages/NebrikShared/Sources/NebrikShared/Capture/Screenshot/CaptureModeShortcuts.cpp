#include "NebrikShared/Capture/Screenshot/CaptureModeShortcuts.h"

namespace NebrikShared::CaptureModeShortcuts {

namespace {
using Mode = RegionSelectionHandler::Mode;
}

const QList<CaptureModeShortcut>& all()
{
    static const QList<CaptureModeShortcut> table{
        {CaptureModeTarget::overlay(Mode::annotate), u's', 1, QStringLiteral("capture.mode.shot"),
         QStringLiteral("camera.viewfinder")},
        {CaptureModeTarget::overlay(Mode::record), u'r', 15, QStringLiteral("capture.mode.record"),
         QStringLiteral("record.circle")},
        {CaptureModeTarget::overlay(Mode::scrollCapture), u'l', 37, QStringLiteral("capture.mode.scroll"),
         QStringLiteral("scroll")},
        {CaptureModeTarget::overlay(Mode::translate), u't', 17, QStringLiteral("capture.mode.translate"),
         QStringLiteral("translate")},
        {CaptureModeTarget::overlay(Mode::captureText), u'e', 14, QStringLiteral("capture.mode.text"),
         QStringLiteral("text.viewfinder")},
        {CaptureModeTarget::audio(), u'a', 0, QStringLiteral("capture.mode.audio"), QStringLiteral("mic")},
        {CaptureModeTarget::presentation(), u'p', 35, QStringLiteral("capture.mode.present"),
         QStringLiteral("person.and.background.dotted")},
    };
    return table;
}

std::optional<CaptureModeShortcut> shortcut(std::uint16_t keyCode)
{
    for (const CaptureModeShortcut& row : all())
        if (row.keyCode == keyCode)
            return row;
    return std::nullopt;
}

std::optional<CaptureModeShortcut> shortcut(const CaptureModeTarget& target)
{
    for (const CaptureModeShortcut& row : all())
        if (row.target == target)
            return row;
    return std::nullopt;
}

std::optional<int> immediateGroupStart()
{
    const QList<CaptureModeShortcut>& rows = all();
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].startsImmediately())
            return i;
    return std::nullopt;
}

}  // namespace NebrikShared::CaptureModeShortcuts
