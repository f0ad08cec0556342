#pragma once
// The scrolling container of one settings page: its groups one under the other,
// 22 px apart inside 20 px of padding, over the window's background. When the
// page shows, and each time the navigator's pending anchor is assigned while
// this page's section is selected, it scrolls the group carrying that anchor to
// the middle (an ease-in-out of 0.3 s) and flashes the group's card. An anchor
// no group of the page carries is consumed with no visible effect.
//
// shortcutRowHighlight() decorates a shortcut row so that it lights up while
// the navigator flashes its identifier.
#include "NebrikShared/Shared/Settings/SettingsNavigation.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QList>
#include <QPointer>
#include <QScrollArea>

class QVBoxLayout;

namespace NebrikShared {

class SettingsNavigator;

class SettingsPageScroll : public QScrollArea {
    Q_OBJECT
public:
    static constexpr double scrollSeconds = 0.3;

    SettingsPageScroll(SettingsSection section, SettingsNavigator* navigator, const QList<QWidget*>& content,
                       Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    ~SettingsPageScroll() override;

    SettingsSection section() const { return m_section; }
    // Appends a group (or any block) to the page.
    void addBlock(QWidget* block);
    QWidget* content() const { return widget(); }
    // The scroll position that puts the anchor's group in the middle, clamped to
    // the scroll range; nothing when the page has no such group.
    std::optional<int> centredPosition(SettingsAnchor anchor) const;

protected:
    void showEvent(QShowEvent* event) override;
    Platform::Scheduler& scheduler() const { return m_scheduler; }

private:
    void consumePendingAnchor();
    void scrollTo(int position);
    void scrollFrame();

    SettingsSection m_section;
    QPointer<SettingsNavigator> m_navigator;
    Platform::Scheduler& m_scheduler;
    QVBoxLayout* m_column;
    Platform::ScheduledAction m_consume;
    Platform::ScheduledAction m_frame;
    // The running scroll: from and to these positions, since this uptime.
    int m_scrollFrom = 0;
    int m_scrollTo = 0;
    double m_scrollStart = 0;
};

// Lights `row` (a rounded accent tint behind it, inset 6 px on both sides)
// while the navigator's highlighted shortcut is `id`.
void shortcutRowHighlight(QWidget* row, const QString& id, SettingsNavigator* navigator);

}  // namespace NebrikShared
