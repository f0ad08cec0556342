#include "NebrikShared/Capture/Screenshot/CaptureModeShortcuts.h"

namespace NebrikShared::CaptureModeShortcuts {

using Mode = RegionSelectionHandler::Mode;

const QList<CaptureModeShortcut>& all()
{
    // The rows that keep the session come first, the two that leave it last.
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

std::optional<CaptureModeShortcut> shortcut(uint16_t keyCode)
{
    for (const CaptureModeShortcut& s : all())
        if (s.keyCode == keyCode)
            return s;
    return std::nullopt;
}

std::optional<CaptureModeShortcut> shortcut(const CaptureModeTarget& target)
{
    for (const CaptureModeShortcut& s : all())
        if (s.target == target)
            return s;
    return std::nullopt;
}

std::optional<int> immediateGroupStart()
{
    for (int i = 0; i < all().size(); ++i)
        if (all()[i].startsImmediately())
            return i;
    return std::nullopt;
}

}  // namespace NebrikShared::CaptureModeShortcuts
