#include "NebrikShared/Capture/Translation/Settings/UI/SettingsTranslationSubPage.h"

#include "NebrikShared/Capture/Translation/Settings/TranslationProviderListModel.h"
#include "NebrikShared/Capture/Translation/Settings/UI/LanguagePackRow.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationProviderEditor.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationProviderRow.h"
#include "NebrikShared/Shared/Hotkeys/GlobalHotkeyBinding.h"
#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/SettingsGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPopUpPicker.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowDivider.h"
#include "NebrikShared/Shared/Settings/UI/SettingsSwitch.h"
#include "NebrikShared/Shared/Settings/UI/ShortcutJumpRow.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMetaObject>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace NebrikShared {

namespace Preferences = TranslationPreferences;
using Template = NebrikCore::TranslationProviderTemplate;

namespace {

// The engine rows, laid out by hand so that a dragged row follows the pointer
// and the rows it passes make way.
class EngineListArea final : public QWidget {
public:
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (onResize && event->size().width() != event->oldSize().width())
            onResize();
    }
};

QWidget* row(const char* title, const std::optional<QString>& description, QWidget* control, bool indented = false)
{
    return new SettingsRow(L(QString::fromLatin1(title)), SettingsRowOptions{description, indented, std::nullopt},
                           control);
}

QIcon plusIcon()
{
    QPixmap pixmap(28, 28);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    SymbolImage::paint(painter, QStringLiteral("plus"), QRectF(2, 2, 10, 10), QColor(0x80, 0x80, 0x80));
    return QIcon(pixmap);
}

}  // namespace

SettingsTranslationSubPage::SettingsTranslationSubPage(SettingsBinding<AppSettings> settings,
                                                       TranslationSettingsServices services,
                                                       SettingsNavigator* navigator, Platform::Scheduler& scheduler,
                                                       const BuildTarget& target, QWidget* parent)
    : SettingsPageScroll(SettingsSection::translation, navigator, {}, scheduler, parent)
    , m_model(new TranslationProviderListModel(services, this))
    , m_scheduler(scheduler)
    , m_services(services)
    , m_settings(settings)
    , m_target_(target)
{
    setObjectName(QStringLiteral("translationSettingsTab"));
    const bool clipboardProduct = target.product == BuildProduct::nebrik;

    // 1. The hot key, changed on the shortcuts page.
    const AppSettings record = settings.value();
    auto* jump = new ShortcutJumpRow(L(QStringLiteral("shortcuts.translateRegion.title")),
                                     L(QStringLiteral("shortcuts.translateRegion.desc")),
                                     ShortcutJumpRow::Key{settingsDisplayName(record.translateRegionHotkey),
                                                          record.translateRegionHotkey.has_value(), std::nullopt},
                                     SettingsTarget(SettingsSection::shortcuts, std::nullopt, std::nullopt,
                                                    SettingsAnchor::shortcutsGlobal, QStringLiteral("translateRegion")),
                                     navigator);
    m_groups.append(
        new SettingsGroup({L(QStringLiteral("translate.section.shortcuts")),
                           L(QStringLiteral("capture.shortcuts.footer")), SettingsAnchor::translationShortcuts},
                          {jump}, navigator));

    // 2. The engines.
    QList<QWidget*> engineRows{buildEngineList(scheduler)};
    if (clipboardProduct) {
        m_add = new QToolButton;
        m_add->setObjectName(QStringLiteral("translationAddEngine"));
        m_add->setText(L(QStringLiteral("translate.provider.add")));
        m_add->setIcon(plusIcon());
        m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_add->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(m_add);
        for (const Template preset : allCases<Template>()) {
            menu->addAction(TranslationProviderRowText::templateTitle(preset),
                            [this, preset] { m_model->add(preset); });
        }
        m_add->setMenu(menu);
        auto* addLine = new QWidget;
        auto* layout = new QHBoxLayout(addLine);
        layout->setContentsMargins(14, 8, 14, 4);
        layout->setSpacing(8);
        layout->addWidget(m_add);
        layout->addStretch(1);
        engineRows.append(addLine);
    }
    m_engines =
        new SettingsGroup({L(QStringLiteral("translate.engines")), enginesFooter(), SettingsAnchor::translationEngines},
                          engineRows, navigator);
    m_groups.append(m_engines);

    // 3. The languages and their pairs.
    const auto languageTitle = [](const QString& code) {
        return code == Preferences::askEveryTimeTag ? L(QStringLiteral("translate.secondary.ask"))
                                                    : LanguageDisplayName::of(code);
    };
    TranslationProviderListModel* model = m_model;
    auto* targetPicker =
        new SettingsPopUpPicker<QString>(SettingsBinding<QString>::over(
                                             model, [model] { return model->targetLanguage(); },
                                             [model](const QString& code) { model->setTargetLanguage(code); },
                                             &TranslationProviderListModel::changed),
                                         Preferences::offeredLanguages(), languageTitle);
    m_target = targetPicker;
    QStringList secondaryItems{Preferences::askEveryTimeTag};
    secondaryItems.append(Preferences::offeredLanguages());
    auto* secondaryPicker =
        new SettingsPopUpPicker<QString>(SettingsBinding<QString>::over(
                                             model, [model] { return model->secondaryLanguage(); },
                                             [model](const QString& code) { model->setSecondaryLanguage(code); },
                                             &TranslationProviderListModel::changed),
                                         secondaryItems, languageTitle);
    secondaryPicker->addDividerAfter(0);  // "ask" stands apart from the languages
    m_secondary = secondaryPicker;
    m_packForward = new LanguagePackRow(services, scheduler);
    m_packBackward = new LanguagePackRow(services, scheduler);
    m_packDividers = {new SettingsRowDivider, new SettingsRowDivider};
    m_groups.append(new SettingsGroup(
        {L(QStringLiteral("translate.languages.section")), std::nullopt, SettingsAnchor::translationLanguages},
        {row("translate.target", L(QStringLiteral("translate.target.desc")), targetPicker), new SettingsRowDivider,
         row("translate.secondary", L(QStringLiteral("translate.secondary.desc")), secondaryPicker), m_packDividers[0],
         m_packForward, m_packDividers[1], m_packBackward},
        navigator));

    // 4. Copied text (clipboard product).
    if (clipboardProduct) {
        m_auto = new SettingsSwitch(scheduler, settings.field(&AppSettings::autoTranslateClipboard));
        auto* cloud = new SettingsSwitch(scheduler, settings.field(&AppSettings::autoTranslateAllowsCloud));
        m_cloudDivider = new SettingsRowDivider;
        m_cloudRow = row("translate.auto.cloud", L(QStringLiteral("translate.auto.cloud.desc")), cloud, true);
        m_groups.append(new SettingsGroup(
            {L(QStringLiteral("translate.behavior.section")), std::nullopt, SettingsAnchor::translationBehavior},
            {row("translate.auto", L(QStringLiteral("translate.auto.desc")), m_auto), m_cloudDivider, m_cloudRow},
            navigator));
        settings.observe(this, [this] { follow(); });
    }

    // 5. History.
    m_historySwitch = new SettingsSwitch(scheduler, SettingsBinding<bool>::over(
                                                        model, [model] { return model->historyEnabled(); },
                                                        [model](const bool& on) { model->setHistoryEnabled(on); },
                                                        &TranslationProviderListModel::changed));
    auto* retention =
        new SettingsPopUpPicker<int>(SettingsBinding<int>::over(
                                         model, [model] { return model->historyDays(); },
                                         [model](const int& days) { model->setHistoryDays(days); },
                                         &TranslationProviderListModel::changed),
                                     Preferences::historyDayOptions(), [](const int& days) {
                                         return days == 0 ? L(QStringLiteral("history.forever"))
                                                          : LPlural(QStringLiteral("translate.history.window"), days);
                                     });
    m_retention = retention;
    m_retentionDivider = new SettingsRowDivider;
    m_retentionRow = row("translate.history.retention", std::nullopt, retention, true);
    m_groups.append(new SettingsGroup(
        {L(QStringLiteral("translate.history.section")), L(QStringLiteral("translate.history.footer")),
         SettingsAnchor::translationHistory},
        {row("translate.history.record", L(QStringLiteral("translate.history.record.desc")), m_historySwitch),
         m_retentionDivider, m_retentionRow},
        navigator));

    for (SettingsGroup* group : std::as_const(m_groups))
        addBlock(group);
    connect(m_model, &TranslationProviderListModel::changed, this, &SettingsTranslationSubPage::follow);
    connect(m_model, &TranslationProviderListModel::editingChanged, this, &SettingsTranslationSubPage::followEditing);
    follow();
}

SettingsTranslationSubPage::~SettingsTranslationSubPage()
{
    if (m_editor)
        delete m_editor;
}

QString SettingsTranslationSubPage::enginesFooter() const
{
    return L(QStringLiteral("translate.engines.desc")) + QLatin1Char('\n') +
           L(m_model->hasCloudProvider() ? QStringLiteral("translate.section.footer.cloud")
                                         : QStringLiteral("translate.section.footer.local"));
}

QWidget* SettingsTranslationSubPage::buildEngineList(Platform::Scheduler&)
{
    auto* area = new EngineListArea;
    area->setObjectName(QStringLiteral("translationEngineList"));
    area->onResize = [this] { layoutEngineRows(); };
    m_engineList = area;
    rebuildEngineRows();
    return area;
}

void SettingsTranslationSubPage::rebuildEngineRows()
{
    qDeleteAll(m_rows);
    qDeleteAll(m_rowDividers);
    m_rows.clear();
    m_rowDividers.clear();
    m_rowIDs.clear();
    m_reorder = VerticalReorder();
    const QList<NebrikCore::TranslationProviderConfiguration>& engines = m_model->providers();
    for (int index = 0; index < engines.size(); ++index) {
        auto* engineRow = new TranslationProviderRow(
            engines.at(index), index, *m_model, m_reorder,
            [this] {
                layoutEngineRows();
                // A drop moved the engine: the rows follow the new order.
                if (!m_reorder.session)
                    follow();
            },
            m_scheduler, m_engineList);
        engineRow->show();
        m_rows.append(engineRow);
        m_rowIDs.append(engines.at(index).id);
        if (index + 1 < engines.size()) {
            auto* divider = new SettingsRowDivider(m_engineList);
            divider->show();
            m_rowDividers.append(divider);
        }
    }
    layoutEngineRows();
}

void SettingsTranslationSubPage::layoutEngineRows()
{
    const int width = std::max(m_engineList->width(), 200) - 28;
    int y = 12;
    QHash<int, double> heights;
    for (int index = 0; index < m_rows.size(); ++index) {
        TranslationProviderRow* each = m_rows.at(index);
        const int height = each->hasHeightForWidth() ? each->heightForWidth(width) : each->sizeHint().height();
        // The height a row takes in the list, with the divider after it.
        const int step = height + (index + 1 < m_rows.size() ? 5 : 0);
        heights.insert(index, step);
        each->setGeometry(14, y + int(std::lround(m_reorder.offset(index))), width, height);
        if (m_reorder.session && m_reorder.session->startIndex == index)
            each->raise();
        if (index < m_rowDividers.size())
            m_rowDividers.at(index)->setGeometry(14, y + height + 2, width, 1);
        y += step;
    }
    m_reorder.heights = heights;
    m_engineList->setMinimumHeight(y + 12);
    m_engineList->updateGeometry();
}

void SettingsTranslationSubPage::follow()
{
    QStringList ids;
    for (const auto& each : m_model->providers())
        ids.append(each.id);
    if (ids != m_rowIDs && !m_reorder.session) {
        // Rebuilt on the next turn: the change may come from a button of a row
        // that is still handling its click.
        if (!m_rebuildPending) {
            m_rebuildPending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_rebuildPending = false;
                    rebuildEngineRows();
                },
                Qt::QueuedConnection);
        }
    }
    for (TranslationProviderRow* each : std::as_const(m_rows))
        each->refresh();
    if (m_engines->footer())
        m_engines->footer()->setText(enginesFooter());

    const bool packs = m_model->showsLanguagePacks() && m_model->secondaryLanguage() != Preferences::askEveryTimeTag;
    for (QWidget* each : std::as_const(m_packDividers))
        each->setVisible(packs);
    m_packForward->setVisible(packs);
    m_packBackward->setVisible(packs);
    if (packs) {
        m_packForward->setPair(m_model->secondaryLanguage(), m_model->targetLanguage());
        m_packBackward->setPair(m_model->targetLanguage(), m_model->secondaryLanguage());
    }
    if (m_cloudRow) {
        const bool on = m_settings.value().autoTranslateClipboard;
        m_cloudDivider->setVisible(on);
        m_cloudRow->setVisible(on);
    }
    m_retentionDivider->setVisible(m_model->historyEnabled());
    m_retentionRow->setVisible(m_model->historyEnabled());
    if (m_editor) {
        m_editor->setMessage(m_model->editorMessage());
        m_editor->setSaving(m_model->isSaving());
    }
    layoutEngineRows();
}

void SettingsTranslationSubPage::followEditing()
{
    const std::optional<TranslationProviderDraft>& draft = m_model->editing();
    // A new draft replaces an open editor.
    if (m_editor && (!draft || m_editor->draft().configuration.id != draft->configuration.id)) {
        TranslationProviderEditor* closing = m_editor;
        m_editor = nullptr;
        closing->hide();
        closing->deleteLater();
    }
    if (!draft || m_editor)
        return;
    TranslationProviderListModel* model = m_model;
    m_editor = new TranslationProviderEditor(
        *draft, [model](const TranslationProviderDraft& edited) { model->commit(edited); },
        [model] { model->setEditing(std::nullopt); }, window());
    m_editor->setWindowFlag(Qt::Dialog);
    m_editor->show();
}

}  // namespace NebrikShared
