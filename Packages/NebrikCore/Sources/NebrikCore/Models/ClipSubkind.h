#pragma once
// The finer reading of a clip's content.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

enum class ClipSubkind : std::uint8_t {
    code,
    link,
    color,
    email,
    table,
    imageFile,
    videoFile,
    audioFile,
    archiveFile,
    documentFile,
    screenshot,
    recording,
    none,
};

QString toRaw(ClipSubkind subkind);
std::optional<ClipSubkind> clipSubkindFromRaw(const QString& raw);
QList<ClipSubkind> allClipSubkinds();
