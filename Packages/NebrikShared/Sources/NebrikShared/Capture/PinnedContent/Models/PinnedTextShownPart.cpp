#include "NebrikShared/Capture/PinnedContent/Models/PinnedTextShownPart.h"

#include <algorithm>

namespace NebrikShared::PinnedTextShownPart {

qsizetype length(QStringView text)
{
    const qsizetype limit = std::min(text.size(), maxCharacters);
    qsizetype end = limit;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < limit; ++i) {
        const char16_t c = text[i].unicode();
        // What ends a paragraph of the text view.
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator) {
            lineStart = i + 1;
        } else if (i - lineStart >= maxLineCharacters) {
            end = i;
            break;
        }
    }
    if (end == text.size())
        return end;
    // Not between the halves of a pair: the pair goes with the rest.
    if (end > 0 && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
        --end;
    return end;
}

QString edited(const QString& text, qsizetype shown, QStringView editedStart)
{
    const qsizetype kept = std::clamp<qsizetype>(shown, 0, text.size());
    return editedStart.toString() + QStringView(text).mid(kept);
}

}  // namespace NebrikShared::PinnedTextShownPart
