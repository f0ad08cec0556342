#pragma once
// The coarse kind of a clip's content.
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

enum class ClipKind { text, richText, html, image, fileURL, color, link, other };

namespace ClipKinds {

// The raw value is the case name.
QString toRaw(ClipKind kind);
std::optional<ClipKind> fromRaw(QStringView raw);
const QList<ClipKind>& allCases();

}  // namespace ClipKinds
