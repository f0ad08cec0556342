#pragma once
// The editor's saved style defaults: the shared stroke colour, the per-tool
// widths and switches, the text size, the effect strengths and the watermark
// and spotlight settings. Stored as one compact JSON record (data) in the user
// defaults under "annotationStyleDefaults"; the editor reads it once when it is
// made and writes the whole record after every style change.
//
// JSON: an object keyed by the field names. "strokeColor" ({"red", "green",
// "blue", "alpha"}), "toolWidths", "textFontSize", "mosaicBlockSize" and
// "blurRadius" are required; the other keys may be missing or null. Map keys
// are tool names; the record keeps any key, the editor drops those naming no
// tool. Unknown keys are ignored.
//
// Reading refuses numbers that are not finite (a hand-edited 1e999): such a map
// entry or optional value is dropped, and one in a required field makes the
// whole record fall back to `defaults()`. Finite values are kept as stored.
#include "NebrikAnnotation/RGBAColor.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace NebrikShared {

struct AnnotationStyleStore {
    static constexpr int currentVersion = 4;
    static inline const QString defaultsKey = QStringLiteral("annotationStyleDefaults");

    NebrikAnnotation::RGBAColor strokeColor = NebrikAnnotation::RGBAColor::redColor();
    QMap<QString, double> toolWidths;
    std::optional<QMap<QString, bool>> toolDashed;
    std::optional<QMap<QString, bool>> toolShadow;
    std::optional<QMap<QString, bool>> toolOutline;
    std::optional<QMap<QString, bool>> toolFill;
    std::optional<QMap<QString, double>> toolOutlineWidth;
    std::optional<QMap<QString, double>> toolShadowRadius;
    // Horizontal and vertical offset; a list of any other length is kept here
    // and ignored by the editor.
    std::optional<QMap<QString, QList<double>>> toolShadowOffset;
    std::optional<QMap<QString, double>> toolDashLength;
    double textFontSize = 40;
    double mosaicBlockSize = 16;
    double blurRadius = 12;
    std::optional<double> magnifierZoom;
    std::optional<double> watermarkAngle;
    std::optional<double> watermarkOpacity;
    std::optional<double> watermarkSpacing;
    std::optional<double> spotlightVeilOpacity;
    std::optional<QMap<QString, double>> toolOpacity;
    std::optional<QMap<QString, double>> toolFillOpacity;
    std::optional<qint64> version;

    // Six widths, optional numbers present, optional maps absent, version 4.
    static const AnnotationStyleStore& defaults();

    // The stored record with the missing default widths added and version 4, or
    // `defaults()` when nothing usable is stored. The stored bytes stay as they are.
    static AnnotationStyleStore load(const Platform::UserDefaults& store);
    // Replaces the stored record; a record that cannot be encoded leaves the
    // stored one in place.
    void save(Platform::UserDefaults& store) const;

    bool operator==(const AnnotationStyleStore&) const = default;

    // The record's fields, each once with its key: the JSON reads and writes
    // them from these tables.
    template <typename T>
    struct Field {
        const char* key;
        T AnnotationStyleStore::*member;
    };
    using SwitchMap = std::optional<QMap<QString, bool>>;
    using AmountMap = std::optional<QMap<QString, double>>;
    static const QList<Field<SwitchMap>>& switchMaps();
    static const QList<Field<AmountMap>>& amountMaps();
    static const QList<Field<double>>& requiredNumbers();
    static const QList<Field<std::optional<double>>>& optionalNumbers();

    // Throws std::invalid_argument for a number that is not finite.
    QJsonObject toJson() const;
    // Throws Platform::Json::DecodingError.
    static AnnotationStyleStore fromJson(const QJsonValue& value);
};

}  // namespace NebrikShared
