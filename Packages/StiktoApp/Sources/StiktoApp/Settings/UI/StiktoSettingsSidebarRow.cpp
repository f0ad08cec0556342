#include "StiktoApp/Settings/UI/StiktoSettingsSidebarRow.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsHoverButton.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

namespace StiktoApp {

using NebrikShared::L;
using NebrikShared::SettingsSection;

namespace {

// The row's label: symbol in an 18 px column, then the section's title.
class SidebarButton : public NebrikShared::SettingsHoverButton {
public:
    SidebarButton(SettingsSection section, Platform::Scheduler& scheduler, QWidget* parent = nullptr)
        : SettingsHoverButton(scheduler, NebrikShared::SettingsHoverButtonStyle::settingsHover(8), parent)
        , m_section(section)
    {
        setFont(NebrikShared::settingsFont(NebrikShared::SettingsTextStyle::body));
        setText(L(titleKey(section)));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {10 + 18 + 8 + metrics.horizontalAdvance(text()) + 10, std::max(metrics.height(), 18) + 12};
    }
    // A title is never cut: the sidebar grows to the longest one.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintLabel(QPainter& painter, const QRectF& rect) override
    {
        const NebrikShared::SemanticColors colors = NebrikShared::semanticColors(this);
        const QRectF symbol(rect.left() + 10, rect.center().y() - 8, 16, 16);
        painter.save();
        painter.translate(symbol.center());
        painter.rotate(symbolRotation(m_section));
        NebrikShared::SymbolImage::paint(painter, NebrikShared::symbol(m_section), symbol.translated(-symbol.center()),
                                         colors.primary());
        painter.restore();
        painter.setFont(font());
        painter.setPen(colors.primary());
        painter.drawText(rect.adjusted(10 + 18 + 8, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    SettingsSection m_section;
};

}  // namespace

StiktoSettingsSidebarRow::StiktoSettingsSidebarRow(SettingsSection section, Platform::Scheduler& scheduler,
                                                   QWidget* parent)
    : QWidget(parent), m_section(section), m_button(new SidebarButton(section, scheduler, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(m_button);
    connect(m_button, &QAbstractButton::clicked, this, &StiktoSettingsSidebarRow::clicked);
}

void StiktoSettingsSidebarRow::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void StiktoSettingsSidebarRow::paintEvent(QPaintEvent*)
{
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(NebrikShared::semanticColors(this).accentAt(0.16));
    painter.drawRoundedRect(QRectF(m_button->geometry()), 8, 8);
}

}  // namespace StiktoApp
