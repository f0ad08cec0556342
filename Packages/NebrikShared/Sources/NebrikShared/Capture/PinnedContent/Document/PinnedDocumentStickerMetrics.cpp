#include "NebrikShared/Capture/PinnedContent/Document/PinnedDocumentStickerMetrics.h"

#include "Platform/Text/UnicodeText.h"

#include <QString>
#include <QStringList>

namespace NebrikShared::PinnedDocumentStickerMetrics {

QSizeF initialSize(QStringView extension)
{
    static const QStringList presentations{"ppt", "pptx", "pps", "ppsx", "key", "odp"};
    static const QStringList spreadsheets{"xls", "xlsx", "xlsm", "numbers", "ods"};
    static const QStringList squares{"otf", "ttf", "ttc", "usdz", "reality"};
    const QString lowered = Platform::UnicodeText::lowercased(extension);
    if (presentations.contains(lowered))
        return {800, 500};
    if (spreadsheets.contains(lowered))
        return {760, 520};
    if (squares.contains(lowered))
        return {520, 520};
    return {620, 800};
}

}  // namespace NebrikShared::PinnedDocumentStickerMetrics
