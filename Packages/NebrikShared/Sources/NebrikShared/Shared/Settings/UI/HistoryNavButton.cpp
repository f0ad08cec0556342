#include "NebrikShared/Shared/Settings/UI/HistoryNavButton.h"

#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowShell.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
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

constexpr double navSymbolSize = 13;

}  // namespace

HistoryNavButton::HistoryNavButton(const QString& systemName, const QString& help, Platform::Scheduler& scheduler,
                                   QWidget* parent)
    : SettingsHoverButton(scheduler, parent), m_systemName(systemName)
{
    setToolTip(help);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor HistoryNavButton::symbolColor() const
{
    const SemanticColors colors = semanticColors(this);
    return isEnabled() ? colors.primary() : colors.secondary(0.35);
}

void HistoryNavButton::paintLabel(QPainter& painter, const QRectF& rect)
{
    const QRectF symbol(rect.center() - QPointF(navSymbolSize / 2, navSymbolSize / 2),
                        QSizeF(navSymbolSize, navSymbolSize));
    SymbolImage::paint(painter, m_systemName, symbol, symbolColor());
}

void HistoryNavButton::changeEvent(QEvent* event)
{
    SettingsHoverButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

}  // namespace NebrikShared
