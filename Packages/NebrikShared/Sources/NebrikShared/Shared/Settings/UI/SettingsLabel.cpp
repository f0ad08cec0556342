#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"

#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QPalette>

namespace NebrikShared {

SettingsLabel::SettingsLabel(const QString& text, SettingsTextStyle style, Role role, bool wraps, QWidget* parent)
    : QLabel(text, parent), m_role(role)
{
    setFont(settingsFont(style));
    setTextFormat(Qt::PlainText);
    setWordWrap(wraps);
    if (wraps)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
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
