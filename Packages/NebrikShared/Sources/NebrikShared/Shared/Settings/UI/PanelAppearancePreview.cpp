#include "NebrikShared/Shared/Settings/UI/PanelAppearancePreview.h"

#include "NebrikShared/Shared/Settings/UI/SettingsDrawing.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace NebrikShared {

namespace {

using SettingsDrawing::rounded;
using SettingsDrawing::withOpacity;

void paintHalf(QPainter& painter, const QRectF& rect, const QColor& background, const QColor& line)
{
    painter.fillRect(rect, background);
    const QRectF first(rect.left() + 6, rect.top() + 6, 22, 3);
    const QRectF second(rect.left() + 6, first.bottom() + 3, 14, 3);
    painter.fillPath(rounded(first, 1.5), line);
    painter.fillPath(rounded(second, 1.5), withOpacity(line, 0.7));
}

}  // namespace

void PanelAppearancePreview::paint(QPainter& painter, const QRectF& rect, AppearanceMode mode)
{
    static const QColor lightLine = QColor::fromRgbF(0, 0, 0, 0.28f);
    static const QColor darkBackground = QColor::fromRgbF(0.10f, 0.11f, 0.13f, 1);
    static const QColor darkLine = QColor::fromRgbF(1, 1, 1, 0.48f);
    painter.save();
    painter.setClipPath(rounded(rect, 3));
    switch (mode) {
    case AppearanceMode::system: {
        const QRectF left(rect.left(), rect.top(), rect.width() / 2, rect.height());
        paintHalf(painter, left, Qt::white, lightLine);
        paintHalf(painter, QRectF(left.right(), rect.top(), rect.width() - left.width(), rect.height()), darkBackground,
                  darkLine);
        break;
    }
    case AppearanceMode::light: paintHalf(painter, rect, Qt::white, lightLine); break;
    case AppearanceMode::dark: paintHalf(painter, rect, darkBackground, darkLine); break;
    }
    painter.restore();
}

}  // namespace NebrikShared
