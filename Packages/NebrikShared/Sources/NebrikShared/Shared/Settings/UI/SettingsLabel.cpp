#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"

#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QPalette>

namespace NebrikShared {

SettingsLabel::SettingsLabel(const QString& text, SettingsTextStyle style, Role role, bool wraps, QWidget* parent)
    : QLabel(text, parent), m_role(role)
{
    setFont(settingsFont(style));
    setTextFormat(Qt::PlainText);
    // Wrapping takes its height from the width given (QLabel marks its size
    // policy so; a policy set afterwards must keep that mark).
    setWordWrap(wraps);
}

void SettingsLabel::setRole(Role role)
{
    m_role = role;
    update();
}

QColor SettingsLabel::textColor() const
{
    const SemanticColors colors = semanticColors(this);
    switch (m_role) {
    case Role::primary: return colors.primary();
    case Role::secondary: return colors.secondary();
    case Role::tertiary: return colors.tertiary();
    }
    return colors.primary();
}

QSize SettingsLabel::minimumSizeHint() const
{
    if (!wordWrap())
        return QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().averageCharWidth() * 6 + margins.left() + margins.right(),
                 fontMetrics().height() + margins.top() + margins.bottom());
}

void SettingsLabel::paintEvent(QPaintEvent* event)
{
    const QColor color = textColor();
    if (palette().color(QPalette::WindowText) != color) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, color);
        p.setColor(QPalette::Text, color);
        setPalette(p);
    }
    QLabel::paintEvent(event);
}

}  // namespace NebrikShared
