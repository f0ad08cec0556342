#pragma once
// What Save As writes of a pin set aside, so that its content is within reach
// without pinning it: a note as its text, a picture in the format it was kept
// in, a file pin as the file's path, a link as its address.
//
// Any thread: the value is read back as the pin queue reads it
// (PendingPins::readBack()), under the same bound.
#include "StiktoApp/Pinning/Journal/PendingPins.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace StiktoApp {

struct SetAsideContent {
    QByteArray bytes;
    // The file name's suffix that fits it, without the dot ("txt", "png").
    QString suffix;

    // The bytes of a board asset a history entry names; nothing when gone.
    using AssetData = std::function<std::optional<QByteArray>(const QString& name)>;
    // Nothing when the value cannot be read or holds nothing to save, and
    // why, in the person's words (one that cannot be read now says what
    // stands in the way).
    static std::optional<SetAsideContent> of(const PendingPins::Item& item, const AssetData& assetData,
                                             QString* why = nullptr);
};

}  // namespace StiktoApp
