#pragma once
// A finer reading of a clip's content than its kind.
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

enum class ClipSubkind {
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

namespace ClipSubkinds {

// The raw value is the case name.
QString toRaw(ClipSubkind subkind);
std::optional<ClipSubkind> fromRaw(QStringView raw);
const QList<ClipSubkind>& allCases();

}  // namespace ClipSubkinds
