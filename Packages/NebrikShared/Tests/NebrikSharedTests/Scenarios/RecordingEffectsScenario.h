#pragma once
// What the effects scenarios share: rectangles from the harness's lines and
// for its options, and the pointer moved by xdotool.
#include "CaptureHarnessProcess.h"

#include <QJsonArray>
#include <QRect>

namespace RecordingEffectsScenario {

inline QRect rectOf(const QJsonValue& value)
{
    const QJsonArray r = value.toArray();
    return QRect(r.at(0).toInt(), r.at(1).toInt(), r.at(2).toInt(), r.at(3).toInt());
}

// A mode's options with its `rect`, then further ones (", 'name': <value>" each).
inline QString rectOptions(const QRect& rect, const QString& more = {})
{
    return QStringLiteral("{'rect': <[%1, %2, %3, %4]>%5}")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .arg(more);
}

inline bool moveTo(const QPoint& at)
{
    return CaptureScenario::xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
}

}  // namespace RecordingEffectsScenario
