#include "NebrikShared/Presentation/PresentationDrawKey.h"

namespace NebrikShared {

PresentationDrawKey::Change PresentationDrawKey::flagsChanged(quint64 flags, quint64 modifier, bool held,
                                                              double timestamp)
{
    Change change;
    const bool modifierDown = (flags & modifier) == modifier;
    // Another modifier joined: a combination is on its way, not a tap.
    if (m_downAt && flags != modifier && modifierDown)
        m_spoiled = true;
    if (!m_downAt && held && flags == modifier) {
        m_downAt = timestamp;
        m_spoiled = false;
        change.watch = Watch::begin;
    } else if (m_downAt && !modifierDown) {
        const double began = *m_downAt;
        const bool spoiled = m_spoiled;
        m_downAt.reset();
        m_spoiled = false;
        change.watch = Watch::end;
        if (!spoiled && timestamp - began < tapThreshold) {
            m_held = false;
            change.tapped = true;
        }
    }
    return change;
}

void PresentationDrawKey::reset()
{
    m_downAt.reset();
    m_spoiled = false;
    m_held = false;
}

bool PresentationDrawKey::setHeld(bool held)
{
    if (held == m_held)
        return false;
    m_held = held;
    return true;
}

}  // namespace NebrikShared
