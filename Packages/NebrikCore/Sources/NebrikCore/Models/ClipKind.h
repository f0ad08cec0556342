#pragma once
// The coarse kind of a clip's content.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

enum class ClipKind : std::uint8_t { text, richText, html, image, fileURL, color, link, other };

QString toRaw(ClipKind kind);
std::optional<ClipKind> clipKindFromRaw(const QString& raw);
QList<ClipKind> allClipKinds();
