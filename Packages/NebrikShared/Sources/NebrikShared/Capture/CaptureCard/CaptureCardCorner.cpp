#include "NebrikShared/Capture/CaptureCard/CaptureCardCorner.h"

namespace NebrikShared {

QList<CaptureCardCorner> allCaptureCardCorners()
{
    return {CaptureCardCorner::bottomRight, CaptureCardCorner::bottomLeft, CaptureCardCorner::topRight,
            CaptureCardCorner::topLeft};
}

QString toRaw(CaptureCardCorner value)
{
    switch (value) {
    case CaptureCardCorner::bottomRight: return QStringLiteral("bottomRight");
    case CaptureCardCorner::bottomLeft: return QStringLiteral("bottomLeft");
    case CaptureCardCorner::topRight: return QStringLiteral("topRight");
    case CaptureCardCorner::topLeft: return QStringLiteral("topLeft");
    }
    return {};
}

std::optional<CaptureCardCorner> captureCardCornerFromRaw(const QString& raw)
{
    for (CaptureCardCorner value : allCaptureCardCorners())
        if (toRaw(value) == raw)
            return value;
    return std::nullopt;
}

}  // namespace NebrikShared
