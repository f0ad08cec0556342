#pragma once
// The payload of an image element: the encoded bytes of a pasted or dropped
// picture with its pixel size. One id always goes with the same bytes (a new
// picture gets a new id), so comparing and hashing never touch the bytes and the
// decode cache can key on the id.
//
// JSON: {"id": "<UUID>", "data": "<Base64>", "pixelWidth": w, "pixelHeight": h},
// all required.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSizeF>
#include <QUuid>
#include <cstddef>

namespace NebrikAnnotation {

struct AnnotationImage {
    QUuid id;
    // Implicitly shared: copies of an element (undo snapshots) share the bytes.
    QByteArray data;
    double pixelWidth = 0;
    double pixelHeight = 0;

    QSizeF pixelSize() const { return {pixelWidth, pixelHeight}; }
    // Width over height; 1 when the height is not positive.
    double aspectRatio() const { return pixelHeight > 0 ? pixelWidth / pixelHeight : 1; }

    // id and pixel size; the bytes are not compared.
    bool operator==(const AnnotationImage& other) const
    {
        return id == other.id && pixelWidth == other.pixelWidth && pixelHeight == other.pixelHeight;
    }

    QJsonObject toJson() const;
    static AnnotationImage fromJson(const QJsonValue& value);  // throws Platform::Json::DecodingError
};

// The id alone.
std::size_t qHash(const AnnotationImage& image, std::size_t seed = 0);

}  // namespace NebrikAnnotation
