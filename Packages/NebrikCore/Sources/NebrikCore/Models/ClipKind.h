#pragma once
// The coarse kind of a clip's content, and the classifier that chooses it from the
// pasteboard types and the derived plain text.
#include "NebrikCore/RawEnum.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace NebrikCore {

enum class ClipKind { text, richText, html, image, fileURL, color, link, other };

// The raw value is the case name.
RawTexts<u"text", u"richText", u"html", u"image", u"fileURL", u"color", u"link", u"other"> rawValues(ClipKind);

namespace ClipKinds {

// The first rule that holds: an image type; a file type; RTF; HTML; a colour
// object; colour-looking text, a URL type or URL-looking text; a text type; other.
ClipKind classify(const QStringList& utis, const std::optional<QString>& plainText);

}  // namespace ClipKinds

}  // namespace NebrikCore
