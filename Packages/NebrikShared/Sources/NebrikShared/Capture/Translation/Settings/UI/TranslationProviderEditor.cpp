#include "NebrikShared/Capture/Translation/Settings/UI/TranslationProviderEditor.h"

#include "NebrikShared/Capture/Translation/Settings/UI/ToneLabel.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationSettingsColors.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace NebrikShared {

using Configuration = NebrikCore::TranslationProviderConfiguration;

namespace {

const QList<Configuration::Kind>& editableKinds()
{
    // The on-device engine is never offered: it is built in.
    static const QList<Configuration::Kind> kinds{Configuration::Kind::openAICompatible, Configuration::Kind::anthropic,
                                                  Configuration::Kind::deepL};
    return kinds;
}

}  // namespace

TranslationProviderEditor::TranslationProviderEditor(const TranslationProviderDraft& draft,
                                                     std::function<void(const TranslationProviderDraft&)> onSave,
                                                     std::function<void()> onCancel, QWidget* parent)
    : QDialog(parent), m_draft(draft), m_onSave(std::move(onSave)), m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("translationEngineEditor"));
    setWindowTitle(L(QStringLiteral("translate.provider.editTitle")));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(460);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);
    auto* title = new QLabel(L(QStringLiteral("translate.provider.editTitle")));
    title->setFont(settingsFont(14, QFont::DemiBold));
    column->addWidget(title);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_name = new QLineEdit(draft.configuration.name);
    form->addRow(L(QStringLiteral("translate.provider.name")), m_name);
    m_kind = new QComboBox;
    for (const Configuration::Kind kind : editableKinds())
        m_kind->addItem(L(Configuration::titleKey(kind)));
    m_kind->setCurrentIndex(int(editableKinds().indexOf(draft.configuration.kind)));
    form->addRow(L(QStringLiteral("translate.provider.kind")), m_kind);
    m_endpoint = new QLineEdit(draft.configuration.endpoint);
    m_endpointLabel = new QLabel(L(QStringLiteral("translate.cloud.endpoint")));
    form->addRow(m_endpointLabel, m_endpoint);
    m_model = new QLineEdit(draft.configuration.model);
    m_modelLabel = new QLabel(L(QStringLiteral("translate.cloud.model")));
    form->addRow(m_modelLabel, m_model);
    m_free = new QCheckBox(L(QStringLiteral("translate.deepl.free")));
    m_free->setChecked(draft.configuration.deepLUsesFreeAPI);
    form->addRow(QString(), m_free);
    m_key = new QLineEdit;
    m_key->setEchoMode(QLineEdit::Password);
    m_key->setPlaceholderText(TranslationProviderRowText::keyPlaceholder(draft.hasStoredKey));
    // The typed key never reaches an input method's history or a clipboard manager.
    m_key->setAttribute(Qt::WA_InputMethodEnabled, false);
    form->addRow(L(QStringLiteral("translate.cloud.apiKey")), m_key);
    column->addLayout(form);

    m_hint = new QLabel;
    m_hint->setWordWrap(true);
    m_hint->setFont(settingsFont(11));
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_hint);
    m_message = new ToneLabel(TranslationSettingsColors::red);
    m_message->setFont(settingsFont(11));
    m_message->hide();
    column->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(L(QStringLiteral("common.cancel")));
    m_save = new QPushButton(L(QStringLiteral("common.save")));
    m_save->setDefault(true);
    m_save->setAutoDefault(true);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.configuration.name = text;
        follow();
    });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < editableKinds().size())
            m_draft.configuration.kind = editableKinds().at(index);
        follow();
    });
    connect(m_endpoint, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.configuration.endpoint = text;
        follow();
    });
    connect(m_model, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.configuration.model = text;
        follow();
    });
    connect(m_free, &QCheckBox::toggled, this, [this](bool on) {
        m_draft.configuration.deepLUsesFreeAPI = on;
        follow();
    });
    connect(m_key, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_draft.apiKey = text;
        follow();
    });
    connect(m_cancel, &QPushButton::clicked, this, &TranslationProviderEditor::reject);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_draft.isSavable() && !m_saving && m_onSave)
            m_onSave(m_draft);
    });
    follow();
}

void TranslationProviderEditor::follow()
{
    const Configuration::Kind kind = m_draft.configuration.kind;
    const bool chat = Configuration::needsEndpointAndModel(kind);
    m_endpoint->setVisible(chat);
    m_endpointLabel->setVisible(chat);
    m_model->setVisible(chat);
    m_modelLabel->setVisible(chat);
    m_free->setVisible(kind == Configuration::Kind::deepL);
    m_endpoint->setPlaceholderText(TranslationProviderRowText::endpointPlaceholder(kind));
    m_model->setPlaceholderText(TranslationProviderRowText::modelPlaceholder(kind));
    m_hint->setText(L(kind == Configuration::Kind::anthropic ? QStringLiteral("translate.provider.hint.anthropic")
                                                             : QStringLiteral("translate.cloud.apiKey.desc")));
    m_save->setEnabled(m_draft.isSavable() && !m_saving);
    adjustSize();
}

void TranslationProviderEditor::setMessage(const QString& message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
    adjustSize();
}

void TranslationProviderEditor::setSaving(bool saving)
{
    m_saving = saving;
    m_save->setEnabled(m_draft.isSavable() && !m_saving);
}

void TranslationProviderEditor::reject()
{
    QDialog::reject();
    if (m_onCancel)
        m_onCancel();
}

}  // namespace NebrikShared
