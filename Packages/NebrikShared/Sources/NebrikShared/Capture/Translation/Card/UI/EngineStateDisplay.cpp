#include "NebrikShared/Capture/Translation/Card/UI/EngineStateDisplay.h"

#include "NebrikShared/Shared/Localization/LanguageDisplayName.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/ProgressSpinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace NebrikShared {

using Model = TranslationResultModel;

EngineStateDisplay::EngineStateDisplay(TranslationResultModel& model, QWidget* parent) : QWidget(parent), m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("engine-state"));
    // The status line: a spinner beside the text while the engine translates.
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    if (model.services().scheduler) {
        m_spinner = new ProgressSpinner(*model.services().scheduler, Qt::gray, this);
        m_spinner->hide();
        line->addWidget(m_spinner, 0, Qt::AlignTop);
    }
    line->addWidget(m_message, 1);
    m_download = new QPushButton(L("translate.pack.download"), this);
    connect(m_download, &QPushButton::clicked, this, [this] { m_model.downloadPackAndRetry(m_id); });
    m_targets = new QWidget(this);
    m_targetsLayout = new QHBoxLayout(m_targets);
    m_targetsLayout->setContentsMargins(0, 0, 0, 0);
    m_targetsLayout->setSpacing(6);
    column->addLayout(line);
    column->addWidget(m_download, 0, Qt::AlignLeft);
    column->addWidget(m_targets, 0, Qt::AlignLeft);
}

bool EngineStateDisplay::refresh(const QString& id, const PanelTheme& theme)
{
    m_id = id;
    const std::optional<Model::EngineStatus> status = m_model.runs().status(id);
    QString message;
    QColor color = theme.fgSecondary();
    bool download = false, targets = false, running = false;
    if (status) {
        if (const auto* pack = std::get_if<Model::NeedsPack>(&*status)) {
            message = L("translate.error.packMissing",
                        pack->source ? LanguageDisplayName::of(*pack->source) : QStringLiteral("?"),
                        LanguageDisplayName::of(pack->target));
            download = true;
        } else if (const auto* target = std::get_if<Model::NeedsTarget>(&*status)) {
            // Only targets an engine can reach are offered; with none, the
            // line says so instead of asking for a choice that cannot work.
            const QStringList picks = m_model.targets().quickPicks(target->detected);
            message = picks.isEmpty()
                          ? L("translate.error.targetUndecided.none", LanguageDisplayName::of(target->detected))
                          : L("translate.error.targetUndecided", LanguageDisplayName::of(target->detected));
            targets = !picks.isEmpty();
            // The choices follow the detected language and what is reached.
            if (m_targetsFor != picks) {
                m_targetsFor = picks;
                for (QPushButton* button : std::as_const(m_targetButtons))
                    button->deleteLater();
                m_targetButtons.clear();
                for (const QString& code : picks) {
                    auto* button = new QPushButton(LanguageDisplayName::of(code), m_targets);
                    connect(button, &QPushButton::clicked, this, [this, code] { m_model.chooseTarget(code); });
                    m_targetsLayout->addWidget(button);
                    m_targetButtons.append(button);
                }
            }
        } else if (const auto* failed = std::get_if<Model::Failed>(&*status)) {
            message = failed->message;
            color = QColor(0xff, 0x3b, 0x30);
        } else if (std::holds_alternative<Model::Running>(*status) && m_model.draft(id).isEmpty()) {
            running = true;
            message = m_model.elapsedSeconds() >= 2
                          ? L("annotation.translate.running.elapsed", m_model.elapsedSeconds())
                          : L("annotation.translate.running");
        }
    }
    m_message->setText(message);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    if (m_spinner) {
        m_spinner->setVisible(running);
        m_spinner->setColor(theme.fgSecondary());
    }
    m_download->setVisible(download);
    m_targets->setVisible(targets);
    const bool shows = !message.isEmpty();
    setVisible(shows);
    return shows;
}

}  // namespace NebrikShared
