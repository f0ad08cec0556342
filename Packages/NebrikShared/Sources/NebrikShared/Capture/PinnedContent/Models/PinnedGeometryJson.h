#pragma once
// Sizes and rectangles of the sticker records in JSON: {"width", "height"} and
// {"x", "y", "width", "height"}, the origin being the bottom-left corner.
#include <QJsonObject>
#include <QJsonValue>
#include <QRectF>
#include <QSizeF>

namespace NebrikShared::PinnedGeometryJson {

// Throw std::invalid_argument for a non-finite number.
QJsonObject size(const QSizeF& size);
QJsonObject rect(const QRectF& rect);
// Throw Platform::Json::DecodingError for a missing key or a wrong type.
QSizeF size(const QJsonValue& value);
QRectF rect(const QJsonValue& value);

}  // namespace NebrikShared::PinnedGeometryJson
