#include "TranslationSettingsControls.h"

#include "HarnessSupport.h"
#include "NebrikPasteboard/OwnPasteboardLedger.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslationAssembly.h"
#include "NebrikShared/Capture/Translation/Settings/TranslationProviderListModel.h"
#include "NebrikShared/Capture/Translation/Settings/UI/LanguagePackRow.h"
#include "NebrikShared/Capture/Translation/Settings/UI/SettingsTranslationPage.h"
#include "NebrikShared/Capture/Translation/Settings/UI/SettingsTranslationSubPage.h"
#include "NebrikShared/Capture/Translation/Settings/UI/ToneLabel.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationHistoryView.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationProviderEditor.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationProviderRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSearchField.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSegmentedTabs.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"
#include "NebrikShared/Shared/System/OwnPasteboard.h"
#include "NebrikShared/Shared/Translation/TranslationAvailability.h"
#include "NebrikShared/Shared/Translation/TranslationEngineSupport.h"
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "NebrikShared/Shared/UI/PanelIconButton.h"
#include "NebrikShared/Shared/UI/VerticalReorderGrip.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "TranslateCardMode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

namespace CaptureHarness::TranslationSettingsControls {

using namespace NebrikShared;

namespace {

QJsonValue rectOf(const QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return QJsonValue();
    return rectJson(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

QString statusName(LanguagePackRowModel::Status status)
{
    switch (status) {
    case LanguagePackRowModel::Status::checking: return QStringLiteral("checking");
    case LanguagePackRowModel::Status::installed: return QStringLiteral("installed");
    case LanguagePackRowModel::Status::downloadable: return QStringLiteral("downloadable");
    case LanguagePackRowModel::Status::unsupported: return QStringLiteral("unsupported");
    case LanguagePackRowModel::Status::failed: return QStringLiteral("failed");
    }
    return {};
}

QString badgeName(TranslationProviderRowText::Badge badge)
{
    using Badge = TranslationProviderRowText::Badge;
    switch (badge) {
    case Badge::none: return QStringLiteral("none");
    case Badge::running: return QStringLiteral("running");
    case Badge::passed: return QStringLiteral("passed");
    case Badge::packMissing: return QStringLiteral("packMissing");
    case Badge::failed: return QStringLiteral("failed");
    }
    return {};
}

QJsonObject settingsTab(SettingsTranslationSubPage& tab)
{
    QJsonArray engines;
    for (TranslationProviderRow* row : tab.engineRows()) {
        engines.append(QJsonObject{
            {QStringLiteral("id"), row->engine().id},
            {QStringLiteral("rect"), rectOf(row)},
            {QStringLiteral("grip"), rectOf(row->grip())},
            {QStringLiteral("test"), rectOf(row->testButton())},
            {QStringLiteral("testEnabled"), row->testButton()->isEnabled()},
            {QStringLiteral("edit"), rectOf(row->editButton())},
            {QStringLiteral("delete"), rectOf(row->deleteButton())},
            {QStringLiteral("default"), row->defaultBadge() != nullptr},
            {QStringLiteral("summary"), row->summaryLabel()->text()},
            {QStringLiteral("message"), row->messageLabel()->isVisible() ? row->messageLabel()->text() : QString()},
            {QStringLiteral("badge"), badgeName(TranslationProviderRowText::badge(tab.model(), row->engine()))},
        });
    }
    QJsonArray packs;
    for (LanguagePackRow* row : tab.packRows()) {
        if (!row->isVisible())
            continue;
        packs.append(QJsonObject{{QStringLiteral("source"), row->model().source()},
                                 {QStringLiteral("target"), row->model().target()},
                                 {QStringLiteral("status"), statusName(row->model().status())},
                                 {QStringLiteral("downloading"), row->model().isDownloading()},
                                 {QStringLiteral("download"), rectOf(row->downloadButton())},
                                 {QStringLiteral("retry"), rectOf(row->retryButton())}});
    }
    QJsonObject out{{QStringLiteral("engines"), engines},
                    {QStringLiteral("packs"), packs},
                    {QStringLiteral("add"), rectOf(tab.addMenuButton())},
                    {QStringLiteral("target"), rectOf(tab.targetPicker())},
                    {QStringLiteral("targetLanguage"), tab.model().targetLanguage()},
                    {QStringLiteral("secondary"), rectOf(tab.secondaryPicker())},
                    {QStringLiteral("secondaryLanguage"), tab.model().secondaryLanguage()},
                    {QStringLiteral("history"), rectOf(tab.historySwitch())},
                    {QStringLiteral("retention"), rectOf(tab.retentionPicker())},
                    {QStringLiteral("autoTranslate"), rectOf(tab.autoTranslateSwitch())},
                    {QStringLiteral("footer"), tab.enginesFooter()}};
    if (TranslationProviderEditor* editor = tab.editor(); editor && editor->isVisible()) {
        out.insert(QStringLiteral("editor"),
                   QJsonObject{{QStringLiteral("window"), hexWindow(uint32_t(editor->winId()))},
                               {QStringLiteral("id"), editor->draft().configuration.id},
                               {QStringLiteral("key"), rectOf(editor->keyField())},
                               {QStringLiteral("save"), rectOf(editor->saveButton())},
                               {QStringLiteral("saveEnabled"), editor->saveButton()->isEnabled()},
                               {QStringLiteral("cancel"), rectOf(editor->cancelButton())},
                               {QStringLiteral("message"),
                                editor->messageLabel()->isVisible() ? editor->messageLabel()->text() : QString()}});
    }
    return out;
}

QJsonObject historyTab(TranslationHistoryView& view)
{
    QJsonArray rows;
    QListView* list = view.list();
    for (int row = 0; row < view.model().rowCount(); ++row) {
        const QRect visual = list->visualRect(view.model().index(row));
        if (!list->isVisible() || !visual.intersects(list->viewport()->rect()))
            continue;
        const auto global = [&](const QRect& r) {
            return rectJson(QRect(list->viewport()->mapToGlobal(r.topLeft()), r.size()));
        };
        using Action = TranslationHistoryDelegate::Action;
        rows.append(QJsonObject{
            {QStringLiteral("id"), view.model().entryAt(row).id},
            {QStringLiteral("source"), view.model().entryAt(row).source},
            {QStringLiteral("rect"), global(visual)},
            {QStringLiteral("openCard"), global(TranslationHistoryDelegate::actionRect(visual, Action::openCard))},
            {QStringLiteral("copy"), global(TranslationHistoryDelegate::actionRect(visual, Action::copy))},
            {QStringLiteral("delete"), global(TranslationHistoryDelegate::actionRect(visual, Action::remove))},
        });
    }
    QJsonObject confirmation;
    if (QMessageBox* box = view.clearConfirmation(); box && box->isVisible()) {
        for (QAbstractButton* button : box->buttons()) {
            const bool clears = box->buttonRole(button) == QMessageBox::DestructiveRole;
            confirmation.insert(clears ? QStringLiteral("clear") : QStringLiteral("cancel"), rectOf(button));
        }
    }
    return {{QStringLiteral("rows"), rows},
            {QStringLiteral("confirmation"), confirmation},
            {QStringLiteral("count"), int(view.model().rowCount())},
            {QStringLiteral("subtitle"), view.subtitleLabel()->text()},
            {QStringLiteral("message"), view.messageLabel()->isVisible() ? view.messageLabel()->text() : QString()},
            {QStringLiteral("placeholder"),
             view.placeholder()->isVisible() ? view.placeholderText()->text() : QString()},
            {QStringLiteral("search"), rectOf(view.searchField())},
            {QStringLiteral("clear"), rectOf(view.clearButton())},
            {QStringLiteral("list"), rectOf(list)}};
}

}  // namespace

QWidget* makePage(SettingsBinding<AppSettings> settings, SettingsNavigator* navigator,
                  std::function<void(const NebrikCore::TranslationHistoryEntry&)> openCard)
{
    AnnotationTranslationAssembly* assembly = TranslateCardMode::assembly();
    TranslationSettingsServices services;
    TranslationHistoryServices history;
    if (assembly) {
        TranslationEngineSupport* engines = &assembly->engines();
        services = TranslationSettingsServices::live(
            assembly->service(),
            [engines](const NebrikCore::TranslationProviderConfiguration& configuration, bool userInitiated) {
                return TranslationAvailability::engine(configuration, userInitiated, *engines);
            },
            assembly->packDownloader());
        TranslationHistoryStore* store = &assembly->history();
        history.entries = [store](qint64 days) { return store->entries(days); };
        history.remove = [store](const QString& id) { return store->remove(id); };
        history.removeAll = [store] { return store->removeAll(); };
    }
    history.copy = [](const QString& text) {
        OwnPasteboard::write(NebrikPasteboard::OwnPasteboardWrite::derived, text, Platform::Pasteboard::general());
    };
    history.openCard = std::move(openCard);
    return new SettingsTranslationPage(settings, services, history, navigator, Platform::Scheduler::shared());
}

QJsonObject controls(QWidget* widget)
{
    auto* page = qobject_cast<SettingsTranslationPage*>(widget);
    if (!page)
        return {};
    QJsonArray tabs;
    for (const QRectF& segment : page->tabs()->segmentRects())
        tabs.append(rectJson(QRect(page->tabs()->mapToGlobal(segment.topLeft().toPoint()), segment.size().toSize())));
    QJsonObject out{{QStringLiteral("tabs"), tabs}};
    if (page->settingsTab()) {
        out.insert(QStringLiteral("tab"), QStringLiteral("settings"));
        out.insert(QStringLiteral("settings"), settingsTab(*page->settingsTab()));
    } else if (page->historyTab()) {
        out.insert(QStringLiteral("tab"), QStringLiteral("history"));
        out.insert(QStringLiteral("history"), historyTab(*page->historyTab()));
    }
    return out;
}

}  // namespace CaptureHarness::TranslationSettingsControls
