#include "NebrikShared/Capture/PinnedContent/Models/PinnedGeometryJson.h"

#include "Platform/Json/JsonCodec.h"

namespace NebrikShared::PinnedGeometryJson {

using Platform::Json::finiteNumber;

QJsonObject size(const QSizeF& size)
{
    return {{"width", finiteNumber(size.width())}, {"height", finiteNumber(size.height())}};
}

QJsonObject rect(const QRectF& rect)
{
    return {{"x", finiteNumber(rect.x())},
            {"y", finiteNumber(rect.y())},
            {"width", finiteNumber(rect.width())},
            {"height", finiteNumber(rect.height())}};
}

QSizeF size(const QJsonValue& value)
{
    const Platform::Json::Reader reader(value);
    return {reader.number(u"width"), reader.number(u"height")};
}

QRectF rect(const QJsonValue& value)
{
    const Platform::Json::Reader reader(value);
    return {reader.number(u"x"), reader.number(u"y"), reader.number(u"width"), reader.number(u"height")};
}

}  // namespace NebrikShared::PinnedGeometryJson
