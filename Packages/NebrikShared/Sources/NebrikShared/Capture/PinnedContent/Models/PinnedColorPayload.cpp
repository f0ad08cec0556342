#include "NebrikShared/Capture/PinnedContent/Models/PinnedColorPayload.h"

#include <QStringList>

namespace NebrikShared {

QString PinnedColorPayload::title() const
{
    QStringList forms;
    for (qsizetype i = 0; i < colors.size() && i < 4; ++i)
        forms.append(colors[i].hex());
    QString title = forms.join(u' ');
    if (colors.size() > 4)
        title += QStringLiteral(" \u2026");
    return title;
}

QString PinnedColorPayload::text(PinnedColor::Format format) const
{
    QStringList lines;
    for (const PinnedColor& color : colors) {
        const QString form = color.string(format);
        lines.append(color.name ? *color.name + QStringLiteral(": ") + form : form);
    }
    return lines.join(u'\n');
}

}  // namespace NebrikShared
