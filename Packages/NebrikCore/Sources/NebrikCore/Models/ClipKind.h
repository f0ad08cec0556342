#pragma once
// The coarse kind of a clip's content, and the classifier that chooses it from the
// pasteboard types and the derived plain text.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace NebrikCore {

enum class ClipKind { text, richText, html, image, fileURL, color, link, other };

namespace ClipKinds {

// The raw value is the case name.
QString toRaw(ClipKind kind);
std::optional<ClipKind> fromRaw(QStringView raw);
const QList<ClipKind>& allCases();

// The first rule that holds: an image type; a file type; RTF; HTML; a colour
// object; colour-looking text, a URL type or URL-looking text; a text type; other.
ClipKind classify(const QStringList& utis, const std::optional<QString>& plainText);

}  // namespace ClipKinds

}  // namespace NebrikCore
