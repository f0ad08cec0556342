#include "StiktoApp/Pinning/SetAside/UI/SetAsideWindow.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"
#include "Platform/Windows/WindowStack.h"
#include "StiktoApp/AppLifecycle/UI/NoticeWindows.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace StiktoApp {

namespace {

using NebrikShared::L;
using NebrikShared::LPlural;

constexpr int idRole = Qt::UserRole;
constexpr int readableRole = Qt::UserRole + 1;

// What the person knows the pin by, and why it is here.
QString rowText(const SetAsidePins::Row& row)
{
    const QString excerpt = row.excerpt.isEmpty() ? QStringLiteral("—") : row.excerpt;
    switch (row.reason) {
    case PendingPins::SetAsideReason::pinningEndedTheProgram: return L("stikto.setAside.row.crashed", excerpt);
    case PendingPins::SetAsideReason::valueUnreadable: return L("stikto.setAside.row.gone", excerpt);
    case PendingPins::SetAsideReason::pictureUndecodable: return L("stikto.setAside.row.undecodable", excerpt);
    }
    return excerpt;
}

}  // namespace

SetAsideWindow::SetAsideWindow(SetAsidePins& pins, SetAsideActions actions, Platform::WindowStack& stack)
    : m_pins(pins), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("stiktoSetAsideWindow"));
    setWindowTitle(L("stikto.setAside.title"));
    auto* layout = new QVBoxLayout(this);
    auto* explanation = new QLabel(L("stikto.setAside.explanation"), this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("setAsideList"));
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(this);
    m_pinAgain = buttons->addButton(L("stikto.setAside.button.pinAgain"), QDialogButtonBox::AcceptRole);
    m_discard = buttons->addButton(L("stikto.setAside.button.discard"), QDialogButtonBox::DestructiveRole);
    m_saveAs = buttons->addButton(L("stikto.setAside.button.saveAs"), QDialogButtonBox::ActionRole);
    m_close = buttons->addButton(L("stikto.setAside.button.close"), QDialogButtonBox::RejectRole);
    // What Return takes does nothing the person might regret.
    m_close->setDefault(true);
    layout->addWidget(buttons);
    resize(520, 380);

    connect(m_list, &QListWidget::itemChanged, this, [this] { checkedChanged(); });
    connect(m_pinAgain, &QPushButton::clicked, this, [this] {
        const QList<QUuid> ids = checked(true);
        if (!ids.isEmpty() && m_actions.pinAgain && confirmPinAgain(ids))
            m_actions.pinAgain(ids);
    });
    connect(m_saveAs, &QPushButton::clicked, this, [this] {
        const QList<QUuid> ids = checked(true);
        if (ids.size() == 1 && m_actions.saveAs)
            m_actions.saveAs(ids.first());
    });
    connect(m_discard, &QPushButton::clicked, this, [this] {
        const QList<QUuid> ids = checked();
        if (ids.isEmpty())
            return;
        // Nothing brings a pin back once it is let go.
        if (confirm(LPlural(QStringLiteral("stikto.setAside.discardConfirm"), ids.size()),
                    L("stikto.setAside.confirm.discard")) &&
            m_actions.discard)
            m_actions.discard(ids);
    });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    m_floating =
        Platform::makeFloating(*this, Platform::FloatingWindow::Kind::framed, Platform::WindowLevel::dialog, stack);
    m_floating->setAcceptsKeyFocus(true);
}

bool SetAsideWindow::confirmPinAgain(const QList<QUuid>& ids)
{
    const QSet<QUuid> asked(ids.cbegin(), ids.cend());
    qsizetype risky = 0;
    for (const SetAsidePins::Row& row : m_pins.rows())
        risky += asked.contains(row.id) && row.mayEndStikto() ? 1 : 0;
    return risky == 0 || confirm(LPlural(QStringLiteral("stikto.setAside.pinAgainConfirm"), risky),
                                 L("stikto.setAside.button.pinAgain"));
}

bool SetAsideWindow::confirm(const QString& question, const QString& action)
{
    QMessageBox box(QMessageBox::Question, L("stikto.setAside.title"), question, QMessageBox::NoButton, this);
    QPushButton* cancel = box.addButton(L("stikto.setAside.confirm.cancel"), QMessageBox::RejectRole);
    QPushButton* taken = box.addButton(action, QMessageBox::DestructiveRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    const QPointer<QWidget> focused = focusWidget();
    box.exec();
    if (box.clickedButton() == taken)
        return true;
    // Back where the person was.
    activateWindow();
    (focused ? focused.data() : static_cast<QWidget*>(m_list))->setFocus(Qt::OtherFocusReason);
    return false;
}

void SetAsideWindow::show()
{
    reload();
    // Where the notice that opens it is: the middle of the screen, whole.
    // Beside the notices shown, never over their text.
    if (!std::exchange(m_placed, true))
        NoticeWindows::place(*this);
    m_floating->show();
    raise();
    activateWindow();
}

void SetAsideWindow::rowsDidChange()
{
    if (!isVisible())
        return;
    reload();
    if (m_pins.isEmpty())
        close();
}

void SetAsideWindow::reload()
{
    // The person's checks stay on the rows that stay.
    QSet<QUuid> unchecked;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() != Qt::Checked)
            unchecked.insert(m_list->item(i)->data(idRole).toUuid());
    const QSignalBlocker quiet(m_list);
    m_list->clear();
    for (const SetAsidePins::Row& row : m_pins.rows()) {
        auto* item = new QListWidgetItem(rowText(row), m_list);
        item->setData(idRole, row.id);
        item->setData(readableRole, row.isReadable());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(unchecked.contains(row.id) ? Qt::Unchecked : Qt::Checked);
    }
    checkedChanged();
}

QList<QUuid> SetAsideWindow::checked(bool readableOnly) const
{
    QList<QUuid> ids;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked &&
            (!readableOnly || m_list->item(i)->data(readableRole).toBool()))
            ids.append(m_list->item(i)->data(idRole).toUuid());
    return ids;
}

void SetAsideWindow::checkedChanged()
{
    // One whose content can no longer be read is only let go.
    const qsizetype readable = checked(true).size();
    m_pinAgain->setEnabled(readable > 0);
    m_saveAs->setEnabled(readable == 1 && checked().size() == 1);
    m_discard->setEnabled(!checked().isEmpty());
}

void SetAsideWindow::keyPressEvent(QKeyEvent* event)
{
    // A plain window has no default button of its own: Return takes the
    // button that has the focus, else the default one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* taken = focused ? focused : m_close;
        if (taken->isEnabled())
            taken->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace StiktoApp
