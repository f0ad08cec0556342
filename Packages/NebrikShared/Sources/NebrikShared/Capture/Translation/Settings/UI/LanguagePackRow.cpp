#include "NebrikShared/Capture/Translation/Settings/UI/LanguagePackRow.h"

#include "NebrikShared/Capture/Translation/Settings/UI/SmallSpinner.h"
#include "NebrikShared/Capture/Translation/Settings/UI/SymbolMark.h"
#include "NebrikShared/Capture/Translation/Settings/UI/TranslationSettingsColors.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "NebrikShared/Shared/Settings/UI/SettingsRowLabel.h"

#include <QHBoxLayout>
#include <initializer_list>

namespace NebrikShared {

LanguagePackRow::Parts LanguagePackRow::makeParts(Platform::Scheduler& scheduler)
{
    // The row's control: every state's widget in one line, one shown at a time.
    Parts parts{new QWidget, new SmallSpinner(scheduler),
                new SymbolMark(QString(), TranslationSettingsColors::green, 15),
                new SettingsPushButton(L(QStringLiteral("translate.pack.download"))),
                new SettingsPushButton(L(QStringLiteral("translate.pack.retry")))};
    auto* line = new QHBoxLayout(parts.box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    for (QWidget* each : std::initializer_list<QWidget*>{parts.spinner, parts.mark, parts.download, parts.retry})
        line->addWidget(each);
    return parts;
}

LanguagePackRow::LanguagePackRow(TranslationSettingsServices services, Platform::Scheduler& scheduler, QWidget* parent)
    : LanguagePackRow(std::move(services), makeParts(scheduler), parent)
{}

LanguagePackRow::LanguagePackRow(TranslationSettingsServices services, const Parts& parts, QWidget* parent)
    : SettingsRow(QStringLiteral(" "), SettingsRowOptions{QStringLiteral(" "), false, std::nullopt}, parts.box, parent)
    , m_model(new LanguagePackRowModel(std::move(services), this))
    , m_spinner(parts.spinner)
    , m_mark(parts.mark)
    , m_download(parts.download)
    , m_retry(parts.retry)
{
    setObjectName(QStringLiteral("languagePackRow"));
    connect(m_model, &LanguagePackRowModel::changed, this, &LanguagePackRow::follow);
    connect(m_download, &QAbstractButton::clicked, m_model, &LanguagePackRowModel::download);
    connect(m_retry, &QAbstractButton::clicked, m_model, &LanguagePackRowModel::refresh);
    follow();
}

void LanguagePackRow::follow()
{
    using Status = LanguagePackRowModel::Status;
    const Status status = m_model->status();
    label()->titleLabel()->setText(m_model->source().isEmpty() ? QString() : m_model->title());
    if (label()->descriptionLabel())
        label()->descriptionLabel()->setText(m_model->description());
    m_spinner->setVisible(status == Status::checking);
    m_mark->setVisible(status == Status::installed || status == Status::unsupported);
    if (status == Status::installed)
        m_mark->setSymbol(QStringLiteral("checkmark.circle.fill"), TranslationSettingsColors::green);
    else
        m_mark->setSymbol(QStringLiteral("xmark.circle"), TranslationSettingsColors::secondary);
    m_download->setVisible(status == Status::downloadable);
    m_download->setEnabled(!m_model->isDownloading());
    m_retry->setVisible(status == Status::failed);
}

}  // namespace NebrikShared
