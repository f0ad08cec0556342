#include "NebrikShared/Shared/Settings/UI/SettingsPermissionsSheet.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/UI/SettingsLabel.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPermissionExplainerRow.h"
#include "NebrikShared/Shared/Settings/UI/SettingsPushButton.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace NebrikShared {

namespace {

QFrame* divider()
{
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

}  // namespace

SettingsPermissionsSheet::SettingsPermissionsSheet(Platform::Scheduler& scheduler, QWidget* parent)
    : SettingsPermissionsSheet(std::make_unique<SettingsPermissionsSheetModel>(scheduler), parent)
{}

SettingsPermissionsSheet::SettingsPermissionsSheet(std::unique_ptr<SettingsPermissionsSheetModel> model,
                                                   QWidget* parent)
    : QDialog(parent), m_model(std::move(model))
{
    setWindowTitle(L(QStringLiteral("privacy.permissions")));
    setFixedSize(width, height);
    setWindowModality(Qt::WindowModal);
    build();
    connect(m_model.get(), &SettingsPermissionsSheetModel::rowsChanged, this, &SettingsPermissionsSheet::followModel);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            m_model->applicationBecameActive();
    });
}

SettingsPermissionsSheet::~SettingsPermissionsSheet() = default;

void SettingsPermissionsSheet::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 18, 20, 12);
    header->addWidget(new SettingsLabel(L(QStringLiteral("privacy.permissions")), SettingsTextStyle::headline,
                                        SettingsLabel::Role::primary, false));
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(divider());

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(20, 20, 20, 20);
    m_list->setSpacing(14);
    m_list->addWidget(new SettingsLabel(L(QStringLiteral("privacy.permissions.intro")), SettingsTextStyle::caption,
                                        SettingsLabel::Role::secondary, true));
    for (const SystemPermissions::Row& row : m_model->rows()) {
        if (!m_rows.isEmpty())
            m_list->addWidget(divider());
        const NebrikSystemPermission permission = row.permission;
        auto* explainer = new SettingsPermissionExplainerRow(row, [permission] {
            SystemPermission::requestAccessAndOpenSettings(permission);
        });
        m_list->addWidget(explainer);
        m_rows << explainer;
    }
    m_list->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    column->addWidget(divider());

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    footer->addStretch(1);
    auto* done = new SettingsPushButton(L(QStringLiteral("common.done")), true);
    connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
    footer->addWidget(done);
    column->addLayout(footer);
}

void SettingsPermissionsSheet::followModel()
{
    // Rows are kept by position, so a row keeps its fold-out across refreshes
    // while the listed permissions stay the same.
    const QList<SystemPermissions::Row>& rows = m_model->rows();
    for (qsizetype i = 0; i < rows.size() && i < m_rows.size(); ++i)
        m_rows.at(i)->setRow(rows.at(i));
}

void SettingsPermissionsSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_model->setShown(true);
}

void SettingsPermissionsSheet::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SettingsPermissionsSheet::hideEvent(QHideEvent* event)
{
    m_model->setShown(false);
    QDialog::hideEvent(event);
}

}  // namespace NebrikShared
