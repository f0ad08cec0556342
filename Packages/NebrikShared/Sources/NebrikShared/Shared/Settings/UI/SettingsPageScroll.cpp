#include "NebrikShared/Shared/Settings/UI/SettingsPageScroll.h"

#include "NebrikShared/Shared/Settings/SettingsFade.h"
#include "NebrikShared/Shared/Settings/SettingsNavigator.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

namespace M = SettingsRowMetrics;

namespace {
constexpr double frameSeconds = 1.0 / 60;
}

SettingsPageScroll::SettingsPageScroll(SettingsSection section, SettingsNavigator* navigator,
                                       const QList<QWidget*>& content, Platform::Scheduler& scheduler, QWidget* parent)
    : QScrollArea(parent), m_section(section), m_navigator(navigator), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("settingsPage.") + toRaw(section));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The window's background shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(int(M::pagePadding), int(M::pagePadding), int(M::pagePadding), int(M::pagePadding));
    m_column->setSpacing(int(M::pageSpacing));
    m_column->addStretch(1);
    setWidget(page);
    // QScrollArea fills its widget's background; the window's shows through.
    page->setAutoFillBackground(false);
    for (QWidget* block : content)
        addBlock(block);
    if (m_navigator)
        connect(m_navigator, &SettingsNavigator::pendingAnchorChanged, this, &SettingsPageScroll::consumePendingAnchor);
}

SettingsPageScroll::~SettingsPageScroll()
{
    m_consume.cancel();
    m_frame.cancel();
}

void SettingsPageScroll::addBlock(QWidget* block)
{
    // Before the closing stretch, so the page stays at the top.
    m_column->insertWidget(m_column->count() - 1, block);
}

void SettingsPageScroll::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    consumePendingAnchor();
}

std::optional<int> SettingsPageScroll::centredPosition(SettingsAnchor anchor) const
{
    SettingsGroup* group = SettingsGroup::find(widget(), anchor);
    if (!group)
        return std::nullopt;
    // A page that has just come up may not have told its scroll bar its height.
    widget()->layout()->activate();
    const int range = std::max(0, widget()->height() - viewport()->height());
    if (verticalScrollBar()->maximum() < range)
        verticalScrollBar()->setRange(0, range);
    const QRect inPage(group->mapTo(widget(), QPoint(0, 0)), group->size());
    const int position = inPage.center().y() - viewport()->height() / 2;
    return std::clamp(position, 0, range);
}

void SettingsPageScroll::consumePendingAnchor()
{
    if (!m_navigator || m_navigator->selection() != m_section || !m_navigator->pendingAnchor() || !isVisible())
        return;
    // On the next turn, once the page that has just come up is laid out.
    m_consume.cancel();
    QPointer<SettingsPageScroll> self(this);
    m_consume = m_scheduler.after(0, [self] {
        if (!self || !self->m_navigator)
            return;
        SettingsNavigator& navigator = *self->m_navigator;
        const std::optional<SettingsAnchor> anchor = navigator.pendingAnchor();
        if (navigator.selection() != self->m_section || !anchor)
            return;
        if (const std::optional<int> position = self->centredPosition(*anchor))
            self->scrollTo(*position);
        navigator.flash(*anchor);
    });
}

void SettingsPageScroll::scrollTo(int position)
{
    m_frame.cancel();
    m_scrollFrom = verticalScrollBar()->value();
    m_scrollTo = position;
    m_scrollStart = m_scheduler.uptime();
    if (m_scrollFrom != m_scrollTo)
        scrollFrame();
}

void SettingsPageScroll::scrollFrame()
{
    const double t = (m_scheduler.uptime() - m_scrollStart) / scrollSeconds;
    const double eased = SettingsFade::ease(SettingsFade::Curve::easeInOut, t);
    verticalScrollBar()->setValue(int(std::lround(m_scrollFrom + (m_scrollTo - m_scrollFrom) * eased)));
    // The destructor cancels the next frame, so it never runs on a gone page.
    if (t < 1)
        m_frame = m_scheduler.after(frameSeconds, [this] { scrollFrame(); });
}

namespace {

// The tint behind a shortcut row, kept the row's size.
class ShortcutRowTint final : public QWidget {
public:
    ShortcutRowTint(QWidget* row, QString id, SettingsNavigator& navigator)
        : QWidget(row)
        , m_id(std::move(id))
        , m_navigator(&navigator)
        , m_fade(navigator.scheduler(), [this] { update(); })
    {
        setObjectName(QStringLiteral("shortcutRowHighlight"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        row->installEventFilter(this);
        setGeometry(row->rect());
        lower();
        QObject::connect(&navigator, &SettingsNavigator::highlightedShortcutIDChanged, this, [this] { follow(); });
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            lower();
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        const double lit = m_fade.amount();
        if (lit <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(6, 0, -6, 0), 6, 6);
        painter.fillPath(path, semanticColors(this).accentAt(0.14 * lit));
    }

private:
    void follow()
    {
        const bool lit = m_navigator && m_navigator->highlightedShortcutID() == m_id;
        m_fade.setTarget(lit, lit ? 0.25 : SettingsNavigator::flashFadeSeconds, SettingsFade::Curve::easeInOut);
    }

    QString m_id;
    QPointer<SettingsNavigator> m_navigator;
    SettingsFade m_fade;
};

}  // namespace

void shortcutRowHighlight(QWidget* row, const QString& id, SettingsNavigator* navigator)
{
    // Without a navigator nothing ever lights the row.
    if (navigator)
        new ShortcutRowTint(row, id, *navigator);
}

}  // namespace NebrikShared
