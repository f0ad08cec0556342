#include "LiveContextMenuPresenter.h"

#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidgetAction>

namespace NebrikShared {

using NebrikAnnotation::RGBAColor;

bool LiveContextMenuPresenter::isMenuTracking = false;

namespace {

constexpr double swatch = 14;
constexpr double swatchPitch = 24;

QIcon symbolIcon(const QString& name, const QColor& color)
{
    if (!SymbolImage::isKnown(name))
        return {};
    QPixmap pixmap(QSize(28, 28));
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    SymbolImage::paint(painter, name, QRectF(0, 0, 14, 14), color);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

std::optional<QKeyCombination> LiveContextMenuPresenter::combination(const LiveContextMenuKey& key)
{
    if (key.key.size() != 1)
        return std::nullopt;
    const QChar c = key.key.at(0);
    Qt::Key qtKey;
    if (c == QChar(0x08))
        qtKey = Qt::Key_Backspace;
    else if (c == QChar(0x1B))
        qtKey = Qt::Key_Escape;
    else if (c.isLetter() && c.unicode() < 128)
        qtKey = Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a'));
    else if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
        qtKey = Qt::Key(c.unicode());  // digits and punctuation name themselves
    else
        return std::nullopt;
    return QKeyCombination(key.modifiers, qtKey);
}

QMenu* LiveContextMenuPresenter::menu(const QList<LiveContextMenuNode>& nodes, QWidget* parent)
{
    auto* root = new QMenu(parent);
    m_rootMenu = root;
    connect(root, &QMenu::aboutToShow, this, [] { isMenuTracking = true; });
    connect(root, &QMenu::aboutToHide, this, [] { isMenuTracking = false; });
    append(nodes, root);
    return root;
}

void LiveContextMenuPresenter::append(const QList<LiveContextMenuNode>& nodes, QMenu* menu)
{
    const QColor symbolColor = menu->palette().color(QPalette::WindowText);
    for (const LiveContextMenuNode& node : nodes) {
        if (node.isSeparator()) {
            menu->addSeparator();
        } else if (const auto* strip = std::get_if<LiveContextMenuNode::ColorStrip>(&node.content)) {
            auto* view = new LiveColorStripView(LiveContextMenu::palette(), strip->current);
            QPointer<QMenu> root = m_rootMenu;
            QPointer<LiveContextMenuPresenter> self(this);
            view->onPick = [root, self](const RGBAColor& color) {
                if (root)
                    root->close();
                if (self && self->m_handler)
                    self->m_handler(LiveContextMenuAction::ofColor(color));
            };
            auto* item = new QWidgetAction(menu);
            item->setDefaultWidget(view);
            menu->addAction(item);
        } else if (const QList<LiveContextMenuNode>* children = node.children()) {
            auto* submenu = new QMenu(node.title, menu);
            append(*children, submenu);
            submenu->setEnabled(node.isEnabled);
            if (node.symbol)
                submenu->setIcon(symbolIcon(*node.symbol, symbolColor));
            menu->addMenu(submenu);
        } else if (const std::optional<LiveContextMenuAction> action = node.action()) {
            const int tag = int(m_actions.size()) + 1;
            m_actions.insert(tag, *action);
            // The key is shown, not bound: the host's own key handling acts on it.
            QString title = node.title;
            if (node.keyEquivalent)
                if (const std::optional<QKeyCombination> keys = combination(*node.keyEquivalent))
                    title += u'\t' + ShortcutText::of(*keys);
            auto* item = menu->addAction(title);
            item->setData(tag);
            item->setCheckable(node.isOn);
            item->setChecked(node.isOn);
            item->setEnabled(node.isEnabled);
            if (node.symbol)
                item->setIcon(symbolIcon(*node.symbol, symbolColor));
            connect(item, &QAction::triggered, this, [this, tag] { choose(tag); });
        }
    }
}

void LiveContextMenuPresenter::choose(int tag)
{
    const auto found = m_actions.constFind(tag);
    if (found != m_actions.constEnd() && m_handler)
        m_handler(*found);
}

// --- The colour strip ---

LiveColorStripView::LiveColorStripView(const QList<RGBAColor>& colors, const RGBAColor& current)
    : m_colors(colors), m_current(current)
{
    const int n = int(colors.size());
    setFixedSize(int(swatch * n + 28 + 10 * std::max(n - 1, 0)), 26);
    setMouseTracking(true);
}

QRectF LiveColorStripView::swatchRect(int index, double viewHeight)
{
    return {swatch + swatchPitch * index, (viewHeight - swatch) / 2, swatch, swatch};
}

std::optional<int> LiveColorStripView::indexAt(QPointF point) const
{
    for (int i = 0; i < m_colors.size(); ++i) {
        const QRectF area = swatchRect(i, height()).adjusted(-5, -6, 5, 6);
        // Left and top edges inside, right and bottom outside.
        if (point.x() >= area.left() && point.x() < area.right() && point.y() >= area.top() &&
            point.y() < area.bottom())
            return i;
    }
    return std::nullopt;
}

void LiveColorStripView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(0.45f);
    for (int i = 0; i < m_colors.size(); ++i) {
        const QRectF square = swatchRect(i, height());
        const QRectF drawn = m_hovered == i ? square.adjusted(-2, -2, 2, 2) : square;
        painter.setPen(QPen(outline, 1));
        painter.setBrush(m_colors[i].toQColor());
        painter.drawEllipse(drawn);
        if (m_colors[i] == m_current) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(square.adjusted(-3, -3, 3, 3));
        }
    }
}

void LiveColorStripView::mouseMoveEvent(QMouseEvent* event)
{
    const std::optional<int> index = indexAt(event->position());
    if (index != m_hovered) {
        m_hovered = index;
        update();
    }
}

void LiveColorStripView::leaveEvent(QEvent*)
{
    m_hovered.reset();
    update();
}

void LiveColorStripView::mousePressEvent(QMouseEvent* event)
{
    // The menu would close on a press it does not own.
    event->accept();
}

void LiveColorStripView::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<int> index = indexAt(event->position());
    if (index && onPick)
        onPick(m_colors[*index]);
}

}  // namespace NebrikShared
