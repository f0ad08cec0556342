#include "NebrikShared/Shared/Settings/UI/TrafficLightCloseButton.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowShell.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWindow>

namespace NebrikShared {

namespace {

constexpr double closeDiameter = 13;
constexpr double closeHitGrowth = 6;

}  // namespace

TrafficLightCloseButton::TrafficLightCloseButton(QWidget* parent) : QAbstractButton(parent)
{
    setToolTip(L("settings.close"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setObjectName(QStringLiteral("settingsClose"));
}

void TrafficLightCloseButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(QRectF(rect()).center() - QPointF(closeDiameter / 2, closeDiameter / 2),
                      QSizeF(closeDiameter, closeDiameter));
    painter.setPen(QPen(QColor(0, 0, 0, 38), 0.5));
    painter.setBrush(QColor::fromRgbF(1.0f, 95 / 255.0f, 87 / 255.0f));
    painter.drawEllipse(disc);
    if (m_hovered)
        SymbolImage::paint(painter, QStringLiteral("xmark"), disc.adjusted(2.5, 2.5, -2.5, -2.5),
                           QColor::fromRgbF(115 / 255.0f, 14 / 255.0f, 0, 0.9f));
}

bool TrafficLightCloseButton::hitButton(const QPoint& pos) const
{
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    const double radius = closeDiameter / 2 + closeHitGrowth;
    return d.x() * d.x() + d.y() * d.y() <= radius * radius;
}

void TrafficLightCloseButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TrafficLightCloseButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

}  // namespace NebrikShared
