#include "NebrikShared/Shared/Settings/SettingsNavigator.h"

#include "NebrikShared/Shared/Settings/SettingsOpenTarget.h"

#include <QPointer>
#include <utility>

namespace NebrikShared {

SettingsNavigator::SettingsNavigator(Platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_scheduler(scheduler), m_announcedLocation(currentLocation())
{}

SettingsNavigator::~SettingsNavigator()
{
    // The timers only touch the navigator through a guard, but there is no
    // reason to leave them queued.
    m_flashTask.cancel();
    m_shortcutFlashTask.cancel();
    m_restoreEnd.cancel();
}

void SettingsNavigator::setSelection(SettingsSection section)
{
    m_selection = section;
    Q_EMIT selectionChanged();
    announceLocation();
}

void SettingsNavigator::setClipboardSubTab(ClipboardSubTab tab)
{
    m_clipboardSubTab = tab;
    Q_EMIT clipboardSubTabChanged();
    announceLocation();
}

void SettingsNavigator::setTranslationSubTab(TranslationSubTab tab)
{
    m_translationSubTab = tab;
    Q_EMIT translationSubTabChanged();
    announceLocation();
}

void SettingsNavigator::setPendingAnchor(std::optional<SettingsAnchor> anchor)
{
    m_pendingAnchor = anchor;
    Q_EMIT pendingAnchorChanged();
}

void SettingsNavigator::setHighlightedAnchor(std::optional<SettingsAnchor> anchor)
{
    m_highlightedAnchor = anchor;
    Q_EMIT highlightedAnchorChanged();
}

void SettingsNavigator::setPendingShortcutID(std::optional<QString> id)
{
    m_pendingShortcutID = std::move(id);
    Q_EMIT pendingShortcutIDChanged();
}

void SettingsNavigator::setHighlightedShortcutID(std::optional<QString> id)
{
    m_highlightedShortcutID = std::move(id);
    Q_EMIT highlightedShortcutIDChanged();
}

void SettingsNavigator::announceLocation()
{
    // Inside open() and a restore the location is announced once, at the end,
    // so that the history never sees a half-applied target.
    if (m_batching)
        return;
    const NavLocation location = currentLocation();
    if (location == m_announcedLocation)
        return;
    m_announcedLocation = location;
    Q_EMIT currentLocationChanged();
}

void SettingsNavigator::open(const SettingsTarget& target)
{
    m_batching = true;
    setSelection(target.section);
    if (target.clipboardSubTab)
        setClipboardSubTab(*target.clipboardSubTab);
    if (target.translationSubTab)
        setTranslationSubTab(*target.translationSubTab);
    else if (target.section == SettingsSection::translation)
        setTranslationSubTab(TranslationSubTab::settings);
    else
        setTranslationSubTab(m_translationSubTab);
    m_batching = false;
    setPendingAnchor(target.anchor);
    setPendingShortcutID(target.shortcutID);
    announceLocation();
}

void SettingsNavigator::recordHistory()
{
    if (m_restoringHistory)
        return;
    const NavLocation location = currentLocation();
    if (m_historyIndex >= 0 && m_history.at(m_historyIndex) == location)
        return;
    if (m_historyIndex < m_history.size() - 1)
        m_history.resize(m_historyIndex + 1);
    m_history.append(location);
    m_historyIndex = int(m_history.size()) - 1;
    updateHistoryFlags();
}

void SettingsNavigator::goBack()
{
    if (m_historyIndex < 1)
        return;
    --m_historyIndex;
    restoreHistoryEntry();
}

void SettingsNavigator::goForward()
{
    if (m_historyIndex >= m_history.size() - 1)
        return;
    ++m_historyIndex;
    restoreHistoryEntry();
}

void SettingsNavigator::restoreHistoryEntry()
{
    m_restoringHistory = true;
    const NavLocation entry = m_history.at(m_historyIndex);
    m_batching = true;
    setSelection(entry.section);
    setClipboardSubTab(entry.clipboard);
    setTranslationSubTab(entry.translation);
    m_batching = false;
    updateHistoryFlags();
    // The window records the changed location in this same turn; the restore
    // ends on the next one, so that recording finds nothing to add.
    announceLocation();
    m_restoreEnd.cancel();
    QPointer<SettingsNavigator> self(this);
    m_restoreEnd = m_scheduler.after(0, [self] {
        if (self)
            self->m_restoringHistory = false;
    });
}

void SettingsNavigator::updateHistoryFlags()
{
    const bool back = m_historyIndex > 0;
    const bool forward = m_historyIndex < m_history.size() - 1;
    if (back != m_canGoBack) {
        m_canGoBack = back;
        Q_EMIT canGoBackChanged();
    }
    if (forward != m_canGoForward) {
        m_canGoForward = forward;
        Q_EMIT canGoForwardChanged();
    }
}

void SettingsNavigator::flash(SettingsAnchor anchor)
{
    setPendingAnchor(std::nullopt);
    setHighlightedAnchor(anchor);
    m_flashTask.cancel();
    QPointer<SettingsNavigator> self(this);
    m_flashTask = m_scheduler.after(flashSeconds, [self] {
        if (self)
            self->setHighlightedAnchor(std::nullopt);
    });
}

void SettingsNavigator::flashShortcut(const QString& id)
{
    setPendingShortcutID(std::nullopt);
    setHighlightedShortcutID(id);
    m_shortcutFlashTask.cancel();
    QPointer<SettingsNavigator> self(this);
    m_shortcutFlashTask = m_scheduler.after(flashSeconds, [self] {
        if (self)
            self->setHighlightedShortcutID(std::nullopt);
    });
}

void SettingsNavigator::contentAppeared()
{
    recordHistory();
    if (!m_links)
        return;
    if (const std::optional<SettingsTarget> target = m_links->takePendingInitialTarget())
        open(*target);
}

void SettingsNavigator::followDeepLinks(SettingsOpenTarget& links)
{
    if (m_links)
        return;
    m_links = &links;
    connect(&links, &SettingsOpenTarget::openTargetRequested, this, [this](const SettingsTarget& target) {
        if (m_links)
            m_links->takePendingInitialTarget();
        open(target);
    });
    connect(this, &SettingsNavigator::currentLocationChanged, this, &SettingsNavigator::recordHistory);
}

}  // namespace NebrikShared
