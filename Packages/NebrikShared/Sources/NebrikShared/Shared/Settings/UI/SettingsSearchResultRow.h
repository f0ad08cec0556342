#pragma once
// One result: the section's symbol, the title over its breadcrumb, a chevron.
#include "NebrikShared/Shared/Settings/SettingsSearchSupport.h"
#include "NebrikShared/Shared/Settings/UI/SettingsHoverButton.h"

#include <QWidget>

namespace NebrikShared {

class SettingsSearchResultRow : public SettingsHoverButton {
    Q_OBJECT
public:
    SettingsSearchResultRow(const SettingsSearchEntry& entry, Platform::Scheduler& scheduler,
                            QWidget* parent = nullptr);
    const SettingsSearchEntry& entry() const { return m_entry; }
    QString breadcrumb() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintLabel(QPainter& painter, const QRectF& rect) override;

private:
    SettingsSearchEntry m_entry;
};

}  // namespace NebrikShared
