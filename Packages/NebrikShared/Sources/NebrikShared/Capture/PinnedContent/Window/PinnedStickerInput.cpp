#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerInput.h"

namespace NebrikShared {

QString PinnedStickerKeyPress::characters() const
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(u'a' + (key - Qt::Key_A)));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(u'0' + (key - Qt::Key_0)));
    switch (key) {
    case Qt::Key_Equal: return QStringLiteral("=");
    case Qt::Key_Plus: return QStringLiteral("+");
    case Qt::Key_Minus: return QStringLiteral("-");
    case Qt::Key_Space: return QStringLiteral(" ");
    default: return {};
    }
}

}  // namespace NebrikShared
