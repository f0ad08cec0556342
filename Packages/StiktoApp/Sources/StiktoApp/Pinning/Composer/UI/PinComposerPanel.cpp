#include "StiktoApp/Pinning/Composer/UI/PinComposerPanel.h"

#include "NebrikShared/Shared/Localization/Localization.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace StiktoApp {

using NebrikShared::L;

PinComposerPanel::PinComposerPanel(PinComposerModel& model, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_model(model)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    // No minimum of the window's own: the layout's keeps the prompt, the hint
    // and the buttons whole in every language, and the editor keeps its room.
    resize(460, 260);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->setContentsMargins(16, 16, 16, 14);
    m_prompt = new QLabel(this);
    QPalette secondary = m_prompt->palette();
    secondary.setColor(QPalette::WindowText, secondary.color(QPalette::PlaceholderText));
    m_prompt->setPalette(secondary);
    column->addWidget(m_prompt);
    m_editor = new QPlainTextEdit(this);
    QFont editorFont = m_editor->font();
    editorFont.setPixelSize(14);
    m_editor->setFont(editorFont);
    m_editor->setTabChangesFocus(false);
    m_editor->setMinimumSize(328, 100);
    m_editor->installEventFilter(this);
    column->addWidget(m_editor, 1);
    auto* row = new QHBoxLayout();
    m_hint = new QLabel(this);
    m_hint->setPalette(secondary);
    QFont small = m_hint->font();
    small.setPixelSize(11);
    m_hint->setFont(small);
    row->addWidget(m_hint);
    row->addStretch(1);
    m_cancel = new QPushButton(L("stikto.composer.cancel"), this);
    m_pin = new QPushButton(this);
    m_pin->setDefault(true);
    row->addWidget(m_cancel);
    row->addWidget(m_pin);
    column->addLayout(row);

    connect(m_cancel, &QPushButton::clicked, this, [this] { m_model.cancel(); });
    connect(m_pin, &QPushButton::clicked, this, [this] { m_model.pin(); });
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_editor->toPlainText() != m_model.text())
            m_model.setText(m_editor->toPlainText());
    });
    connect(&m_model, &PinComposerModel::changed, this, &PinComposerPanel::modelChanged);
    modelChanged();
}

void PinComposerPanel::modelChanged()
{
    const bool web = m_model.mode() == PinComposerMode::webPage;
    m_prompt->setText(web ? L("stikto.composer.prompt.web") : L("stikto.composer.prompt.note"));
    m_hint->setText(L("stikto.composer.hint"));
    if (m_editor->toPlainText() != m_model.text()) {
        m_editor->setPlainText(m_model.text());
        m_editor->moveCursor(QTextCursor::End);
    }
    m_pin->setText(m_model.buttonPinsWebPage() ? L("stikto.composer.pinWeb") : L("stikto.composer.pinNote"));
    m_pin->setEnabled(m_model.canPin());
    if (m_focusToken != m_model.focusToken()) {
        m_focusToken = m_model.focusToken();
        m_editor->setFocus(Qt::OtherFocusReason);
    }
}

void PinComposerPanel::present(bool centre)
{
    if (centre) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    m_editor->setFocus(Qt::OtherFocusReason);
}

bool PinComposerPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (isReturn && (key->modifiers() & Qt::ControlModifier)) {
            m_model.pin();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            m_model.cancel();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PinComposerPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_model.cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace StiktoApp
