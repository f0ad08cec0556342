#pragma once
// The localisation key of each card corner's name ("card.corner.<raw value>").
// Kept apart from the corner itself, which the settings record includes and
// which therefore stays header-only.
#include "NebrikShared/Capture/CaptureCard/CaptureCardCorner.h"

#include <QString>

namespace NebrikShared {

QString titleKey(CaptureCardCorner corner);

}  // namespace NebrikShared
