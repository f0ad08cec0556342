#include "NebrikShared/Shared/TextRecognition/ImageAnalysis.h"

#include <QStringList>

namespace NebrikShared {

QString ImageAnalysis::transcript() const
{
    QStringList texts;
    texts.reserve(lines.size());
    for (const Line& line : lines)
        texts.append(line.text);
    return texts.join(QLatin1Char('\n'));
}

}  // namespace NebrikShared
