#pragma once
// Text on a settings page in one of the window's text styles and label colours.
// The colour comes from the theme of the widget tree each time it is drawn, so
// a page follows a change of appearance without being rebuilt. Wrapping texts
// (descriptions, footnotes) grow the row instead of being cut off.
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"

#include <QLabel>

namespace NebrikShared {

class SettingsLabel : public QLabel {
    Q_OBJECT
public:
    enum class Role { primary, secondary, tertiary };

    SettingsLabel(const QString& text, SettingsTextStyle style, Role role, bool wraps, QWidget* parent = nullptr);

    Role role() const { return m_role; }
    void setRole(Role role);
    // The colour the label draws in now.
    QColor textColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Role m_role;
};

}  // namespace NebrikShared
