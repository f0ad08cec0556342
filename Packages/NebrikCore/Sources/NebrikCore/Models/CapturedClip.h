#pragma once
// The classified capture of one pasteboard snapshot, made by the pasteboard reader
// and handed to the clip store.
#include "NebrikCore/Models/ClipKind.h"
#include "NebrikCore/Models/ClipSubkind.h"
#include "NebrikCore/Models/Representation.h"
#include "NebrikCore/Models/SourceApp.h"

#include <QByteArray>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <optional>

namespace NebrikCore {

struct CapturedClip {
    ClipKind kind = ClipKind::other;
    ClipSubkind subkind = ClipSubkind::none;
    Representations representations;  // without metadata markers
    std::optional<QString> plainText;
    QString preview;
    QString contentHash;
    std::optional<SourceApp> source;
    std::optional<QByteArray> thumbnailPNG;
    qint64 totalBytes = 0;  // sum of the representations' sizes
    QDateTime capturedAt;

    bool operator==(const CapturedClip&) const = default;
};

size_t qHash(const CapturedClip& clip, size_t seed = 0);

}  // namespace NebrikCore
