#pragma once
// The colours of the translation settings' marks, asked of the widget that
// paints them so they follow its theme.
#include <QColor>

class QWidget;

namespace NebrikShared {

namespace TranslationSettingsColors {
QColor green(const QWidget& widget);
QColor red(const QWidget& widget);
QColor orange(const QWidget& widget);
QColor secondary(const QWidget& widget);
QColor tertiary(const QWidget& widget);
}  // namespace TranslationSettingsColors

}  // namespace NebrikShared
