#pragma once
// One sticker group: its identity, name and colour slot.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

namespace StiktoApp {

struct StickerGroup {
    QUuid id;
    // As the user gave it: neither trimmed nor checked here.
    QString name;
    // A palette slot; any integer, read modulo 8 by the palette.
    int colorIndex = 0;

    friend bool operator==(const StickerGroup&, const StickerGroup&) = default;

    // {"id": upper-case UUID text, "name", "colorIndex"}; all three required when
    // read, other keys ignored. Reading throws Platform::Json::DecodingError.
    QJsonObject toJson() const;
    static StickerGroup fromJson(const QJsonValue& value);
};

}  // namespace StiktoApp
