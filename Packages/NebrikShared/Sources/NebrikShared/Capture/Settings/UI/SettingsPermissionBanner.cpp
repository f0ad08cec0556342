#include "NebrikShared/Capture/Settings/UI/SettingsPermissionBanner.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace NebrikShared {

SettingsPermissionBanner::SettingsPermissionBanner(NebrikSystemPermission permission, Platform::Scheduler& scheduler,
                                                   std::function<bool()> isGranted, QWidget* parent)
    : QWidget(parent), m_state(scheduler, std::move(isGranted))
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    outer->addWidget(m_content);
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto* mark = new QLabel(QStringLiteral("⚠"));
    mark->setStyleSheet(QStringLiteral("color: orange; font-size: 16px;"));
    row->addWidget(mark);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(L(QStringLiteral("capture.permissionBanner.title"), SystemPermission::title(permission)));
    QFont font = title->font();
    font.setWeight(QFont::Medium);
    title->setFont(font);
    auto* usage = new QLabel(SystemPermission::usageDescription(permission));
    usage->setWordWrap(true);
    usage->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(title);
    texts->addWidget(usage);
    row->addLayout(texts, 1);
    row->addSpacing(12);
    m_content->setVisible(!m_state.granted());
    m_state.onChange = [this] {
        m_content->setVisible(!m_state.granted());
        update();
    };
    // Nothing on Linux can grant a missing permission: no button to press.
    m_active = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_state.refresh();
    });
}

void SettingsPermissionBanner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_state.stop();
    m_state.start();
}

void SettingsPermissionBanner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_state.stop();
}

void SettingsPermissionBanner::paintEvent(QPaintEvent*)
{
    if (!showsWarning())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill(255, 149, 0);
    fill.setAlphaF(0.1);
    QColor stroke(255, 149, 0);
    stroke.setAlphaF(0.35);
    painter.setPen(QPen(stroke, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

}  // namespace NebrikShared
