#pragma once
// A back or forward button of the settings window's title bar: the symbol in the
// hover style, dimmed while it cannot step.
#include "NebrikShared/Shared/Settings/UI/SettingsHoverButton.h"

#include <QWidget>

namespace NebrikShared {

class HistoryNavButton : public SettingsHoverButton {
    Q_OBJECT
public:
    HistoryNavButton(const QString& systemName, const QString& help, Platform::Scheduler& scheduler,
                     QWidget* parent = nullptr);
    const QString& systemName() const { return m_systemName; }
    // The symbol's colour as drawn now.
    QColor symbolColor() const;
    QSize sizeHint() const override { return {24, 22}; }

protected:
    void paintLabel(QPainter& painter, const QRectF& rect) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_systemName;
};

}  // namespace NebrikShared
