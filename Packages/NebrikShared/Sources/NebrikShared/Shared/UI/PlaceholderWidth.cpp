#include "NebrikShared/Shared/UI/PlaceholderWidth.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace NebrikShared {

int placeholderWidth(const QLineEdit& field)
{
    // The style's frame and contents inset, measured on a wide field.
    constexpr int probe = 1000;
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = QRect(0, 0, probe, std::max(field.height(), field.sizeHint().height()));
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    const QRect contents = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    const QMargins margins = field.textMargins();
    // Qt keeps two pixels free on either side of the text.
    int chrome = probe - contents.width() + margins.left() + margins.right() + 4;
    // The clear button keeps its place while the field is empty.
    if (field.isClearButtonEnabled())
        chrome += field.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &field) + 8;
    return chrome + QFontMetrics(field.font()).horizontalAdvance(field.placeholderText()) + 1;
}

void fitPlaceholder(QLineEdit& field, int preferred)
{
    field.setMinimumWidth(std::max(preferred, placeholderWidth(field)));
}

}  // namespace NebrikShared
