#pragma once
// The segmented selector without its item type: segment titles and the
// selected index (-1: none). Clicking a segment announces it, also when it is
// selected already.
#include "NebrikShared/Shared/Settings/SettingsBinding.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

namespace Platform {
class Scheduler;
}  // namespace Platform

namespace NebrikShared {

class SettingsFade;

class SettingsSegmentedTabsBase : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSegmentedTabsBase(Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    ~SettingsSegmentedTabsBase() override;

    const QStringList& titles() const { return m_titles; }
    int selectedIndex() const { return m_selected; }
    // The rectangle of each segment (the whole padded area reacts to clicks).
    QList<QRectF> segmentRects() const;
    // The accent pill as drawn now; empty when nothing is selected.
    QRectF pillRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void segmentClicked(int index);

protected:
    void setTitles(const QStringList& titles);
    void setSelectedIndex(int index);
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QStringList m_titles;
    int m_selected = -1;
    int m_previous = -1;
    int m_pressed = -1;
    std::unique_ptr<SettingsFade> m_move;
};

template <typename Item>
class SettingsSegmentedTabs : public SettingsSegmentedTabsBase {
public:
    // The selection slides on `scheduler`'s clock.
    SettingsSegmentedTabs(Platform::Scheduler& scheduler, SettingsBinding<Item> selection, QList<Item> items,
                          std::function<QString(const Item&)> title, QWidget* parent = nullptr)
        : SettingsSegmentedTabsBase(scheduler, parent), m_selection(std::move(selection)), m_items(std::move(items))
    {
        QStringList titles;
        for (const Item& item : m_items)
            titles.append(title(item));
        setTitles(titles);
        QObject::connect(this, &SettingsSegmentedTabsBase::segmentClicked, this,
                         [this](int index) { m_selection.setValue(m_items.at(index)); });
        m_selection.observe(this, [this] { follow(); });
        follow();
    }

private:
    void follow() { setSelectedIndex(int(m_items.indexOf(m_selection.value()))); }

    SettingsBinding<Item> m_selection;
    QList<Item> m_items;
};

}  // namespace NebrikShared
