#include "NebrikShared/Capture/Translation/Settings/UI/TranslationProviderRow.h"

#include "NebrikShared/Capture/Translation/Settings/TranslationProviderListModel.h"
#include "NebrikShared/Capture/Translation/Settings/UI/DefaultBadge.h"
#include "NebrikShared/Capture/Translation/Settings/UI/SmallSpinner.h"
#include "NebrikShared/Capture/Translation/Settings/UI/SymbolMark.h"
#include "NebrikShared/Capture/Translation/Settings/UI/ToneLabel.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationSettingsColors.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "NebrikShared/Shared/UI/PanelIconButton.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/VerticalReorderGrip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace NebrikShared {

namespace Marks = TranslationSettingsColors;
using Badge = TranslationProviderRowText::Badge;

TranslationProviderRow::TranslationProviderRow(const Configuration& engine, int index,
                                               TranslationProviderListModel& model, VerticalReorder& reorder,
                                               std::function<void()> onReorderChanged, Platform::Scheduler& scheduler,
                                               QWidget* parent)
    : QWidget(parent), m_engine(engine), m_index(index), m_model(model)
{
    setObjectName(QStringLiteral("translationEngine-") + engine.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    column->addLayout(line);

    TranslationProviderListModel* owner = &model;
    m_grip = new VerticalReorderGrip(
        index, [owner] { return int(owner->providers().size()); }, reorder,
        [owner](int from, int to) { owner->move(from, to); }, std::move(onReorderChanged), this);
    m_grip->setToolTip(L(QStringLiteral("translate.provider.reorder")));
    m_grip->setFixedSize(16, 20);
    line->addWidget(m_grip);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(5);
    m_name = new SettingsLabel(engine.displayName([](const QString& key) { return L(key); }), SettingsTextStyle::body,
                               SettingsLabel::Role::primary, false);
    m_name->setFont(settingsFont(12, QFont::Medium));
    nameLine->addWidget(m_name);
    if (index == 0) {
        m_badge = new DefaultBadge;
        nameLine->addWidget(m_badge);
    }
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    m_summary = new SettingsLabel(QString(), SettingsTextStyle::caption, SettingsLabel::Role::secondary, false);
    m_summary->setFont(settingsFont(10));
    m_summary->setTextFormat(Qt::PlainText);
    texts->addWidget(m_summary);
    line->addLayout(texts, 1);
    line->addSpacing(8);

    m_status = new SymbolMark(QString(), Marks::secondary, 14);
    m_spinner = new SmallSpinner(scheduler);
    line->addWidget(m_status);
    line->addWidget(m_spinner);
    m_test = new SettingsPushButton(L(QStringLiteral("translate.test.run")));
    connect(m_test, &QAbstractButton::clicked, this, [this] { m_model.test(m_engine); });
    line->addWidget(m_test);
    if (!engine.isAppleOnDevice()) {
        PanelIconButton::Options options;
        options.fontSize = 10;
        options.frameSize = 20;
        options.cornerRadius = 5;
        options.tooltip = L(QStringLiteral("translate.provider.edit"));
        m_edit = new PanelIconButton(
            QStringLiteral("pencil"), options, [this] { m_model.edit(m_engine); }, scheduler);
        options.tooltip = L(QStringLiteral("translate.provider.remove"));
        m_delete = new PanelIconButton(
            QStringLiteral("trash"), options, [this] { m_model.remove(m_engine); }, scheduler);
        line->addWidget(m_edit);
        line->addWidget(m_delete);
    }

    m_message = new ToneLabel(Marks::secondary);
    m_message->setFont(settingsFont(10));
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setContentsMargins(24, 0, 0, 0);
    column->addWidget(m_message);
    refresh();
}

void TranslationProviderRow::refresh()
{
    const bool hasKey = m_model.hasKey(m_engine.keychainAccount);
    const QString summary = TranslationProviderRowText::summary(m_engine, hasKey, m_model.onDeviceAvailable());
    m_summary->setText(summary);
    m_summary->setVisible(!summary.isEmpty());
    const Badge badge = TranslationProviderRowText::badge(m_model, m_engine);
    m_spinner->setVisible(badge == Badge::running);
    switch (badge) {
    case Badge::passed: m_status->setSymbol(QStringLiteral("checkmark.circle.fill"), Marks::green); break;
    case Badge::packMissing: m_status->setSymbol(QStringLiteral("arrow.down.circle"), Marks::orange); break;
    case Badge::failed: m_status->setSymbol(QStringLiteral("xmark.circle.fill"), Marks::red); break;
    case Badge::none:
    case Badge::running: break;
    }
    m_status->setVisible(badge == Badge::passed || badge == Badge::packMissing || badge == Badge::failed);
    m_test->setEnabled(!m_model.testingID().has_value());
    const std::optional<QString> message = m_model.verdictText(m_engine);
    m_message->setText(message.value_or(QString()));
    m_message->setVisible(message.has_value());
    // A failure in red; a pass or a missing pair in the secondary colour.
    m_message->setTone(badge == Badge::failed ? Marks::red : Marks::secondary);
}

}  // namespace NebrikShared
