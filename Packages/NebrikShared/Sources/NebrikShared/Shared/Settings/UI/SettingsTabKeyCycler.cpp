#include "NebrikShared/Shared/Settings/UI/SettingsTabKeyCycler.h"

#include "NebrikShared/Shared/Hotkeys/HotkeyRecorderGroup.h"
#include "NebrikShared/Shared/Settings/UI/SettingsTheme.h"
#include "NebrikShared/Shared/Settings/UI/SettingsWindowShell.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWindow>

namespace NebrikShared {

SettingsTabKeyCycler::SettingsTabKeyCycler(QWidget* window, std::function<void(bool)> onTab, QObject* parent)
    : QObject(parent), m_window(window), m_onTab(std::move(onTab))
{
    qApp->installEventFilter(this);
}

SettingsTabKeyCycler::~SettingsTabKeyCycler() = default;

bool SettingsTabKeyCycler::isOurs(QObject* receiver) const
{
    if (!m_window)
        return false;
    // The press reaches the window first and then its focus widget; either
    // belongs to the settings window, nothing else does.
    if (receiver->isWindowType())
        return receiver == m_window->windowHandle();
    return receiver->isWidgetType() && static_cast<QWidget*>(receiver)->window() == m_window;
}

bool SettingsTabKeyCycler::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
        return false;
    if (!isOurs(watched))
        return false;
    // Tab keeps its meaning while text is edited, and a recorder takes it as a key.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == m_window) {
        const auto* combo = qobject_cast<const QComboBox*>(focus);
        if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
            qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus) ||
            (combo && combo->isEditable()))
            return false;
    }
    if (HotkeyRecorderGroup::isAnyRecording())
        return false;
    const bool backward = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
    if (m_onTab)
        m_onTab(backward);
    return true;
}

}  // namespace NebrikShared
