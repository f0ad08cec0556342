#include "StiktoApp/MainWindow/StiktoMainWindow.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedImageManager.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Input/CommandKey.h"
#include "StiktoApp/Board/StickerBoardStore.h"
#include "StiktoApp/Groups/StickerGroupController.h"
#include "StiktoApp/History/PinHistoryController.h"

#include <QPointer>
#include <algorithm>

namespace StiktoApp {

namespace {

using NebrikShared::L;
using Section = StiktoMainModel::Section;

const QString ellipsis = QStringLiteral("\u2026");

std::optional<QUuid> targetOf(const GroupFilter& filter)
{
    if (filter.kind == GroupFilter::Case::group)
        return filter.id;
    return std::nullopt;
}

StickerScene sceneOf(const GroupFilter& filter)
{
    return filter.kind == GroupFilter::Case::group ? StickerScene::group(filter.id) : StickerScene::ungrouped();
}

}  // namespace

StiktoMainWindow::StiktoMainWindow(NebrikShared::PinnedImageManager& stickers, PinHistoryController& history,
                                   const StickerBoardStore& boardStore, StickerGroupController& groups, Actions actions,
                                   MakeView makeView, StickerHighlight::MakePanel makeRing,
                                   Platform::Scheduler& scheduler,
                                   const NebrikShared::LocalizationManager& localization,
                                   const Platform::ScreenList& screens)
    : m_stickers(stickers)
    , m_history(history)
    , m_groups(groups)
    , m_actions(std::move(actions))
    , m_makeView(std::move(makeView))
    , m_scheduler(scheduler)
    , m_highlight(std::move(makeRing), scheduler)
    , m_self(std::make_shared<StiktoMainWindow*>(this))
{
    const QPointer<StiktoMainWindow> weak(this);
    m_desktop = std::make_unique<StickerListModel>(
        stickers,
        [weak](const QUuid& sticker) {
            if (weak)
                weak->locate(sticker);
        },
        localization, screens, RowThumbnails::standard());
    const QPointer<StickerGroupController> weakGroups(&groups);
    m_desktop->membership = [weakGroups](const QUuid& sticker) -> std::optional<QUuid> {
        if (!weakGroups)
            return std::nullopt;
        return weakGroups->groupID(sticker);
    };
    // A note left in its file shows as a card until it is opened; listed as
    // the note, its text searched in its file.
    m_desktop->noteCard = [&history, &boardStore](const QUuid& sticker) -> std::optional<StickerListRow::NoteCard> {
        std::optional<StickerBoardRecord> record = history.cardRecord(sticker);
        if (!record || record->kind != StickerBoardRecord::Kind::text)
            return std::nullopt;
        StickerListRow::NoteCard card{std::move(*record), std::nullopt};
        if (card.record.textAsset)
            if (const std::optional<QUrl> url = boardStore.assetURL(*card.record.textAsset))
                card.file = ListSearch::TextFile::at(url->toLocalFile());
        // A few kilobytes: a row's content is made again only when its sticker changes.
        if (card.file)
            card.start = ListSearch::start(*card.file);
        return card;
    };
    m_historyList = std::make_unique<PinHistoryModel>(history, boardStore, false, scheduler, localization);
    m_favoritesList = std::make_unique<PinHistoryModel>(history, boardStore, true, scheduler, localization);
    m_model = std::make_unique<StiktoMainModel>(*m_desktop, *m_historyList, *m_favoritesList, groups);
    m_model->onSectionChange = [weak] {
        if (weak)
            weak->sectionDidChange();
    };
    m_model->groupActions = StiktoMainModel::GroupActions{
        [weak](const QList<QUuid>& stickers) {
            if (weak)
                weak->promptNewGroup(stickers);
        },
        [weak](const QUuid& group) {
            if (weak)
                weak->promptRename(group);
        },
        [weak](const QUuid& group) {
            if (weak)
                weak->confirmDelete(group);
        },
    };
}

PinHistoryModel& StiktoMainWindow::historyList(Section section)
{
    return section == Section::favorites ? *m_favoritesList : *m_historyList;
}

StiktoMainWindow::~StiktoMainWindow()
{
    *m_self = nullptr;
    m_timer.cancel();
}

// ---- Showing ----

void StiktoMainWindow::setAsideDidChange(int count)
{
    m_setAsideCount = count;
    if (m_view)
        m_view->showSetAsideCount(count);
}

void StiktoMainWindow::show(std::optional<Section> section, quint32 userTime)
{
    if (section)
        setSection(*section);
    if (!m_view && m_makeView) {
        m_view = m_makeView(*this);
        if (m_view)
            m_view->showSetAsideCount(m_setAsideCount);
    }
    if (!m_view)
        return;
    // Every time it comes back, at the frame it was left at: while it was
    // away, the window system may have moved it anywhere.
    if (!m_view->isWindowVisible() && m_actions.loadFrame)
        if (const std::optional<QRect> frame = m_actions.loadFrame())
            m_view->setFrame(*frame);
    m_view->setDarkAppearance(m_actions.darkAppearance ? m_actions.darkAppearance() : std::nullopt);
    refreshAll();
    sectionDidChange();
    m_view->showWindow(userTime);
    m_shown = true;
    // Never two timers: a second show replaces the first one's.
    stopTimer();
    const std::weak_ptr<StiktoMainWindow*> weak = m_self;
    m_timer = m_scheduler.after(refreshSeconds, [weak] {
        if (const auto self = weak.lock(); self && *self)
            (*self)->tick();
    });
}

void StiktoMainWindow::toggle(quint32 userTime)
{
    if (m_view && m_view->isWindowVisible() && m_view->isWindowActive()) {
        m_view->closeWindow();
        return;
    }
    show(std::nullopt, userTime);
}

void StiktoMainWindow::appearanceDidChange()
{
    // A window made but closed takes it when shown again.
    if (m_view && m_view->isWindowVisible())
        m_view->setDarkAppearance(m_actions.darkAppearance ? m_actions.darkAppearance() : std::nullopt);
}

void StiktoMainWindow::languageDidChange()
{
    // A closed window makes its words again when it is shown.
    if (!m_view || !m_view->isWindowVisible())
        return;
    m_view->retranslate();
    sectionDidChange();
}

void StiktoMainWindow::contentDidChange()
{
    if (!m_view || !m_view->isWindowVisible())
        return;
    m_groups.refresh();
    m_desktop->refresh();
    m_historyList->refresh();
    m_favoritesList->refresh();
    m_view->reload();
    updateTitle();
}

void StiktoMainWindow::windowWillClose()
{
    m_shown = false;
    stopTimer();
}

void StiktoMainWindow::frameDidChange()
{
    if (m_view && m_shown && m_actions.saveFrame)
        m_actions.saveFrame(m_view->frame());
}

void StiktoMainWindow::refreshAll()
{
    m_groups.refresh();
    m_desktop->refresh();
    m_historyList->refresh();
    m_favoritesList->refresh();
    if (m_view)
        m_view->reload();
}

void StiktoMainWindow::tick()
{
    if (!m_shown)
        return;
    m_groups.refresh();
    m_desktop->refresh();
    updateTitle();
    const std::weak_ptr<StiktoMainWindow*> weak = m_self;
    m_timer = m_scheduler.after(refreshSeconds, [weak] {
        if (const auto self = weak.lock(); self && *self)
            (*self)->tick();
    });
}

void StiktoMainWindow::stopTimer()
{
    m_timer.cancel();
    m_timer = {};
}

void StiktoMainWindow::locate(const QUuid& sticker)
{
    if (const std::optional<QRectF> frame = m_stickers.revealSticker(sticker))
        m_highlight.flash(*frame);
}

// ---- Sections and groups ----

void StiktoMainWindow::selectSection(Section section)
{
    m_model->setSidebarSelection(StiktoMainModel::SidebarItem::of(section));
}

bool StiktoMainWindow::drop(const QMimeData& data)
{
    if (!m_actions.drop || !m_actions.drop(data))
        return false;
    selectSection(Section::desktop);
    return true;
}

void StiktoMainWindow::selectGroup(const GroupFilter& filter)
{
    m_model->setSidebarSelection(StiktoMainModel::SidebarItem::of(filter));
}

void StiktoMainWindow::sectionDidChange()
{
    if (m_view) {
        m_view->setSearchText(query());
        m_view->setSearchPlaceholder(m_model->searchPlaceholder());
        m_view->reload();
    }
    updateTitle();
}

void StiktoMainWindow::updateTitle()
{
    if (m_view)
        m_view->setWindowTitle(m_model->windowTitle());
}

// ---- Search and keys ----

void StiktoMainWindow::setQuery(const QString& query)
{
    m_model->setQuery(query);
    if (m_view)
        m_view->reload();
}

bool StiktoMainWindow::handleSearchCommand(SearchCommand command, bool fieldHasText)
{
    switch (command) {
    case SearchCommand::moveDown:
        m_model->selectNext();
        m_model->raiseFocusListToken();
        return true;
    case SearchCommand::insertNewline: m_model->openSelectionOrFirst(); return true;
    case SearchCommand::cancel:
        if (!fieldHasText)
            return false;
        setQuery(QString());
        if (m_view)
            m_view->setSearchText(QString());
        return true;
    }
    return false;
}

bool StiktoMainWindow::handleKey(quint32 keyCode, Qt::KeyboardModifiers modifiers, bool capsLock, bool composing)
{
    if (composing)
        return false;
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Platform::CommandKey::command || capsLock)
        return false;
    switch (keyCode) {
    case keyCodeF:
        if (m_view)
            m_view->focusSearch();
        return true;
    case keyCode1: setSection(Section::desktop); return true;
    case keyCode2: setSection(Section::history); return true;
    case keyCode3: setSection(Section::favorites); return true;
    default: return false;
    }
}

// ---- Menus ----

QList<MainWindowMenuItem> StiktoMainWindow::pinMenu() const
{
    return {
        {L("stikto.action.pinClipboard"), m_actions.pinClipboard, true, QStringLiteral("doc.on.clipboard")},
        {L("stikto.action.pinFile"), m_actions.pinFile, true, QStringLiteral("doc")},
        {L("stikto.menu.pinWeb"), m_actions.pinWebPage, true, QStringLiteral("globe")},
        {L("stikto.action.compose"), m_actions.compose, true, QStringLiteral("text.alignleft")},
    };
}

QList<MainWindowMenuItem> StiktoMainWindow::actionsMenu()
{
    const QPointer<StiktoMainWindow> weak(this);
    if (const std::optional<GroupFilter>& filter = m_model->groupFilter())
        return groupMenu(*filter);
    if (m_model->section() == Section::desktop) {
        return {
            {L("stikto.list.showAll"),
             [weak] {
                 if (weak)
                     weak->m_groups.showAll();
             }},
            {L("stikto.list.hideAll"),
             [weak] {
                 if (weak)
                     weak->m_desktop->hideAll();
             }},
            {},
            {L("stikto.list.closeAll"),
             [weak] {
                 if (weak)
                     weak->m_desktop->closeAll();
             },
             !m_desktop->rows().isEmpty()},
        };
    }
    return {{L("stikto.settings.history.clear.button") + ellipsis,
             [weak] {
                 if (weak)
                     weak->confirmClearHistory();
             },
             m_model->count(Section::history) > 0}};
}

QList<MainWindowMenuItem> StiktoMainWindow::groupMenu(const GroupFilter& filter)
{
    const QPointer<StiktoMainWindow> weak(this);
    const std::optional<QUuid> target = targetOf(filter);
    bool anyVisible = false;
    for (const StickerGroupSummary& summary : m_groups.summaries()) {
        if (summary.groupID == target) {
            anyVisible = summary.anyVisible;
            break;
        }
    }
    QList<MainWindowMenuItem> items{
        {L("stikto.groups.switchTo"),
         [weak, filter] {
             if (weak)
                 weak->m_groups.switchTo(sceneOf(filter));
         }},
        {anyVisible ? L("stikto.groups.hide") : L("stikto.groups.show"),
         [weak, target] {
             if (weak)
                 weak->m_groups.toggle(target);
         }},
    };
    if (target) {
        const QUuid id = *target;
        items << MainWindowMenuItem{};
        items << MainWindowMenuItem{L("stikto.groups.rename") + ellipsis, [weak, id] {
                                        if (weak)
                                            weak->promptRename(id);
                                    }};
        items << MainWindowMenuItem{L("stikto.groups.delete") + ellipsis, [weak, id] {
                                        if (weak)
                                            weak->confirmDelete(id);
                                    }};
    }
    return items;
}

QList<MainWindowMenuItem> StiktoMainWindow::historyMenu(Section section, const QUuid& entry)
{
    PinHistoryModel& list = historyList(section);
    const auto row =
        std::find_if(list.rows().begin(), list.rows().end(), [&](const PinHistoryRow& r) { return r.id == entry; });
    if (row == list.rows().end())
        return {};
    const PinHistoryRow r = *row;
    const QPointer<PinHistoryModel> weak(&list);
    QList<MainWindowMenuItem> items{
        {r.isLive ? L("stikto.list.locate") : L("stikto.history.pinAgain"),
         [weak, entry] {
             if (weak)
                 weak->open(entry);
         }},
        {r.favorite ? L("stikto.history.unfavorite") : L("stikto.history.favorite"),
         [weak, r] {
             if (weak)
                 weak->toggleFavorite(r);
         }},
    };
    if (list.canRevealInFinder(r))
        items << MainWindowMenuItem{L("stikto.history.revealInFinder"), [weak, r] {
                                        if (weak)
                                            weak->revealInFinder(r);
                                    }};
    items << MainWindowMenuItem{};
    items << MainWindowMenuItem{L("stikto.history.remove"), [weak, entry] {
                                    if (weak)
                                        weak->remove(entry);
                                }};
    return items;
}

QList<MainWindowMenuItem> StiktoMainWindow::stickerMenu(const QUuid& sticker)
{
    const QList<StickerListRow> shown = m_desktop->shownRows();
    const auto row = std::find_if(shown.begin(), shown.end(), [&](const StickerListRow& r) { return r.id == sticker; });
    if (row == shown.end())
        return {};
    const QPointer<StiktoMainWindow> weak(this);
    const StickerListRow r = *row;
    const MainWindowMenuItem close{L("stikto.list.close"), [weak, sticker] {
                                       if (weak)
                                           weak->m_desktop->close(sticker);
                                   }};
    // An entry that waits is nowhere to find or hide.
    if (r.state)
        return {close};
    return {
        {L("stikto.list.locate"),
         [weak, sticker] {
             if (weak)
                 weak->m_desktop->locate(sticker);
         }},
        {r.isVisible ? L("stikto.list.hide") : L("stikto.list.show"),
         [weak, r] {
             if (weak)
                 weak->m_desktop->toggleVisibility(r);
         }},
        {},
        close,
    };
}

// ---- Prompts ----

void StiktoMainWindow::promptNewGroup(const QList<QUuid>& assigning)
{
    if (!m_view)
        return;
    const QPointer<StiktoMainWindow> weak(this);
    m_view->askName(L("stikto.groups.new"), m_groups.defaultNewName(), L("stikto.groups.create"),
                    [weak, assigning](const QString& typed) {
                        const QString name = typed.trimmed();
                        if (!weak || name.isEmpty())
                            return;
                        const StickerGroup group = weak->m_groups.create(name, assigning);
                        weak->selectGroup(GroupFilter::group(group.id));
                    });
}

void StiktoMainWindow::promptRename(const QUuid& id)
{
    const std::optional<StickerGroup> group = m_groups.groups().group(id);
    if (!m_view || !group)
        return;
    const QPointer<StiktoMainWindow> weak(this);
    m_view->askName(L("stikto.groups.rename"), group->name, L("stikto.groups.save"), [weak, id](const QString& typed) {
        const QString name = typed.trimmed();
        if (weak && !name.isEmpty())
            weak->m_groups.rename(id, name);
    });
}

void StiktoMainWindow::confirmDelete(const QUuid& id)
{
    const std::optional<StickerGroup> group = m_groups.groups().group(id);
    if (!m_view || !group)
        return;
    const QPointer<StiktoMainWindow> weak(this);
    m_view->confirm(L("stikto.groups.deleteConfirm", group->name), L("stikto.groups.deleteInfo"),
                    L("stikto.groups.delete"), [weak, id] {
                        if (!weak)
                            return;
                        if (weak->m_model->groupFilter() == GroupFilter::group(id))
                            weak->selectSection(Section::desktop);
                        weak->m_groups.remove(id);
                    });
}

void StiktoMainWindow::confirmClearHistory()
{
    if (!m_view)
        return;
    const QPointer<StiktoMainWindow> weak(this);
    m_view->confirm(L("stikto.settings.history.clear.confirm"), L("stikto.settings.history.clear.desc"),
                    L("stikto.settings.history.clear.button"), [weak] {
                        if (weak && weak->m_actions.clearHistory)
                            weak->m_actions.clearHistory();
                    });
}

}  // namespace StiktoApp
