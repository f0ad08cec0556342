#include "StiktoApp/Groups/UI/GroupNameDialog.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Text/UnicodeText.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace StiktoApp {

using NebrikShared::L;

GroupNameDialog::GroupNameDialog(const QString& question, const QString& initialName, const QString& confirmTitle,
                                 QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(question);
    // Stickers stay above other windows: the question must not open under one.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->setContentsMargins(16, 16, 16, 14);
    // The panel grows with its texts; it never shrinks below what they need.
    column->setSizeConstraint(QLayout::SetMinimumSize);

    auto* prompt = new QLabel(question, this);
    QFont bold = prompt->font();
    bold.setBold(true);
    prompt->setFont(bold);
    column->addWidget(prompt);

    m_field = new QLineEdit(initialName, this);
    m_field->setMinimumWidth(QFontMetrics(m_field->font()).averageCharWidth() * 32);
    m_field->selectAll();
    column->addWidget(m_field);

    auto* row = new QHBoxLayout();
    row->addStretch(1);
    auto* cancel = new QPushButton(L("stikto.composer.cancel"), this);
    m_confirm = new QPushButton(confirmTitle, this);
    m_confirm->setDefault(true);
    row->addWidget(cancel);
    row->addWidget(m_confirm);
    column->addLayout(row);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_field, &QLineEdit::textChanged, this, &GroupNameDialog::nameChanged);
    nameChanged();
    m_field->setFocus(Qt::OtherFocusReason);
}

QString GroupNameDialog::name() const
{
    return Platform::UnicodeText::trimmed(m_field->text());
}

void GroupNameDialog::nameChanged()
{
    m_confirm->setEnabled(!name().isEmpty());
}

}  // namespace StiktoApp
