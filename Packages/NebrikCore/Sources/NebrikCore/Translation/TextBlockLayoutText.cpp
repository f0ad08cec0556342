#include "NebrikCore/Translation/TextBlockLayoutText.h"

#include "NebrikCore/Translation/ListMarker.h"

#include <algorithm>
#include <optional>

namespace NebrikCore::TextBlockLayoutText {

namespace {

QString render(const QList<TextBlock>& blocks, const QStringList* translations)
{
    QStringList lines;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const TextBlock& block = blocks[i];
        if (i > 0) {
            const TextBlock& above = blocks[i - 1];
            const double gap = block.pixelBox.normalized().top() - above.pixelBox.normalized().bottom();
            const double smaller = std::min(block.lineHeight, above.lineHeight);
            const double h = smaller > 1.0 ? smaller : 1.0;
            if (gap > h * paragraphGapRatio)
                lines.append(QString());
        }
        const QString body = translations && i < translations->size() ? translations->at(i) : block.translatableText();
        QString line = indentUnit.repeated(std::max<qint64>(block.indentLevel, 0));
        line += block.marker ? ListMarker::prefix(*block.marker, body) : body;
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

QString render(const QList<TextBlock>& blocks)
{
    return render(blocks, nullptr);
}

QString render(const QList<TextBlock>& blocks, const QStringList& translations)
{
    return render(blocks, &translations);
}

}  // namespace NebrikCore::TextBlockLayoutText
