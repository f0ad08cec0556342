#pragma once
// Shows the rows of a live canvas's menu as a QMenu: each action row carries
// its tag as data, the colour strip is a row of swatches, and the chosen
// action goes to the handler. One presenter serves one menu, so its tags
// count from 1. `isMenuTracking` tells the hosts' key handling that such a
// menu is open. Main thread only.
#include "NebrikShared/Capture/Annotation/Live/LiveContextMenu.h"

#include <QHash>
#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QMenu;

namespace NebrikShared {

class LiveContextMenuPresenter final : public QObject {
public:
    using Handler = std::function<void(const LiveContextMenuAction&)>;
    explicit LiveContextMenuPresenter(Handler handler) : m_handler(std::move(handler)) {}

    // A new menu of the rows, owned by `parent`.
    QMenu* menu(const QList<LiveContextMenuNode>& nodes, QWidget* parent);
    // The action of a row's tag, as a choice would hand it on.
    void choose(int tag);
    // A root menu of some presenter is open.
    static bool isMenuTracking;
    // The combination a row's key stands for; none for keys Qt has no name for.
    static std::optional<QKeyCombination> combination(const LiveContextMenuKey& key);

private:
    void append(const QList<LiveContextMenuNode>& nodes, QMenu* menu);

    Handler m_handler;
    QHash<int, LiveContextMenuAction> m_actions;
    QPointer<QMenu> m_rootMenu;
};

// The swatches of the menu's colour row, the current colour ringed.
class LiveColorStripView final : public QWidget {
public:
    LiveColorStripView(const QList<NebrikAnnotation::RGBAColor>& colors, const NebrikAnnotation::RGBAColor& current);

    std::function<void(const NebrikAnnotation::RGBAColor&)> onPick;
    // The swatch whose hit area holds the point (y down), if any.
    std::optional<int> indexAt(QPointF point) const;
    static QRectF swatchRect(int index, double viewHeight);
    std::optional<int> hovered() const { return m_hovered; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QList<NebrikAnnotation::RGBAColor> m_colors;
    NebrikAnnotation::RGBAColor m_current;
    std::optional<int> m_hovered;
};

}  // namespace NebrikShared
