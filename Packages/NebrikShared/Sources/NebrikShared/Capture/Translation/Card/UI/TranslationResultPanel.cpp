#include "NebrikShared/Capture/Translation/Card/UI/TranslationResultPanel.h"

#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardResizeGrip.h"
#include "NebrikShared/Capture/Translation/Card/UI/CardTextEditor.h"
#include "NebrikShared/Capture/Translation/Card/UI/TranslationResultView.h"
#include "NebrikShared/Capture/Translation/TranslationCardTextSize.h"
#include "NebrikShared/Shared/Translation/TranslationPreferences.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace NebrikShared {

using NebrikCore::TranslationCardLayout;
namespace TextSize = TranslationCardTextSize;

TranslationResultPanel::TranslationResultPanel(TranslationResultModel& model, Platform::ScreenList& screens,
                                               Platform::WindowStack& stack, QWidget* parent)
    : QWidget(parent), m_model(model), m_pinches(model.services().pinches), m_sizing(*this, screens)
{
    setWindowTitle(windowTitle);
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumSize(TranslationCardSizing::minimumSize.toSize());
    m_floating =
        Platform::makeFloating(*this, Platform::FloatingWindow::Kind::panel, Platform::WindowLevel::dialog, stack);
    m_floating->setAcceptsKeyFocus(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new TranslationResultView(model, this);
    layout->addWidget(m_view);
    m_view->onContentHeight = [this](double height) { fit(height); };
    m_view->onDragStart = [this](QPointF press) { beginMove(press); };
    m_view->grip()->onPress = [this] { m_gripStart = frame(); };
    m_view->grip()->onDrag = [this](QSizeF delta) {
        if (const std::optional<bool> scrolls = m_sizing.resize(delta, m_gripStart, m_model.state().layout))
            m_model.setContentScrolls(*scrolls);
    };
    m_view->grip()->onRelease = [this] { m_sizing.persistUserSize(m_model.state().layout); };
    connect(&m_model, &TranslationResultModel::changed, this, [this](TranslationResultModel::Field field) {
        if (field == TranslationResultModel::Field::layout)
            applyLayoutChange();
    });
    // A stacked card that stopped growing while busy shrinks to its content after.
    connect(&m_model, &TranslationResultModel::statusesChanged, this, [this] {
        if (m_sizing.lastContentHeight() > 0)
            fit(m_sizing.lastContentHeight());
    });

    const QSizeF size = TranslationCardSizing::initialSize(TranslationPreferences::cardSize(), model.state().layout,
                                                           m_sizing.visibleFrame());
    resize(size.toSize());
    qApp->installEventFilter(this);
}

TranslationResultPanel::~TranslationResultPanel()
{
    stopListeningForPinch();
}

QRectF TranslationResultPanel::frame() const
{
    return Platform::ScreenGeometry::fromQt(QRectF(geometry()));
}

void TranslationResultPanel::setFrame(const QRectF& frame, bool animated)
{
    const QRect target = Platform::ScreenGeometry::toQt(frame).toAlignedRect();
    if (!animated || !isVisible()) {
        setGeometry(target);
        return;
    }
    if (!m_slide) {
        m_slide = new QPropertyAnimation(this, "geometry", this);
        m_slide->setDuration(180);
        m_slide->setEasingCurve(QEasingCurve::OutCubic);
    }
    m_slide->stop();
    m_slide->setStartValue(geometry());
    m_slide->setEndValue(target);
    m_slide->start();
}

const QWindow* TranslationResultPanel::window() const
{
    return windowHandle();
}

void TranslationResultPanel::setLevel(Platform::WindowLevel level)
{
    m_floating->setLevel(level);
}

void TranslationResultPanel::present(quint32 userTime)
{
    m_floating->show(true, userTime);
    m_floating->raise();
    activateWindow();
    m_view->sourceEditor()->setFocus();
}

void TranslationResultPanel::startListeningForPinch()
{
    if (!m_pinches)
        return;
    QPointer<TranslationResultPanel> guard(this);
    m_pinches->registerOwner(this, [guard](double magnification, QPointF pointer) {
        // The pointer comes y up, as the frame is.
        if (!guard || !guard->isVisible() || !guard->frame().contains(pointer))
            return false;
        guard->m_model.setFontSize(TextSize::magnified(guard->m_model.fontSize(), magnification));
        return true;
    });
}

void TranslationResultPanel::stopListeningForPinch()
{
    if (m_pinches)
        m_pinches->unregisterOwner(this);
}

TranslationCardSizing::CardState TranslationResultPanel::state() const
{
    return {m_model.state().layout,
            m_model.state().phase == TranslationResultModel::Phase::recognizing || m_model.isTranslatingAnything()};
}

void TranslationResultPanel::fit(double contentHeight)
{
    if (const std::optional<bool> scrolls = m_sizing.fit(contentHeight, state()))
        m_model.setContentScrolls(*scrolls);
}

void TranslationResultPanel::applyLayoutChange()
{
    m_sizing.applyLayoutChange(state());
}

void TranslationResultPanel::keyPressEvent(QKeyEvent* event)
{
    const bool command = Platform::CommandKey::isCommandHeld(event->modifiers());
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn) {
        m_model.retranslate();
        return;
    }
    if (command && (event->key() == Qt::Key_Equal || event->key() == Qt::Key_Plus)) {
        m_model.setFontSize(TextSize::stepped(m_model.fontSize(), TextSize::keyStep));
        return;
    }
    if (command && (event->key() == Qt::Key_Minus || event->key() == Qt::Key_Underscore)) {
        m_model.setFontSize(TextSize::stepped(m_model.fontSize(), -TextSize::keyStep));
        return;
    }
    if (command && event->key() == Qt::Key_0) {
        m_model.setFontSize(TextSize::defaultSize);
        return;
    }
    if (event->key() == Qt::Key_Escape || (command && event->key() == Qt::Key_Period)) {
        if (m_model.onDismiss)
            m_model.onDismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TranslationResultPanel::handleWheel(QWheelEvent* event)
{
    const Qt::KeyboardModifiers held = event->modifiers();
    if (!Platform::CommandKey::isCommandHeld(held) && !Platform::CommandKey::isOptionHeld(held))
        return false;
    // Qt turns Alt+wheel into a horizontal step: take whichever axis moved.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    double delta = 0;
    if (!pixels.isNull())
        delta = pixels.y() != 0 ? pixels.y() : pixels.x();
    else
        delta = (angle.y() != 0 ? angle.y() : angle.x()) / 120.0 * TextSize::scrollStep;
    m_model.scrollFontSize(delta);
    return true;
}

bool TranslationResultPanel::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Wheel:
        if (handleWheel(static_cast<QWheelEvent*>(event)))
            return true;
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && Platform::CommandKey::isCommandHeld(mouse->modifiers())) {
            beginMove(mouse->globalPosition());
            return true;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_movePress) {
            const QPointF travel = static_cast<QMouseEvent*>(event)->globalPosition() - *m_movePress;
            move(m_moveStartPos + travel.toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_movePress) {
            endMove();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // The editors take their own keys; the card's commands come first.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool command = Platform::CommandKey::isCommandHeld(key->modifiers());
        if (watched != this &&
            (key->key() == Qt::Key_Escape ||
             (command && (key->key() == Qt::Key_Equal || key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus ||
                          key->key() == Qt::Key_0 || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)))) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TranslationResultPanel::beginMove(QPointF globalPress)
{
    if (m_slide)
        m_slide->stop();
    m_movePress = globalPress;
    m_moveStartPos = pos();
    grabMouse(Qt::ClosedHandCursor);
}

void TranslationResultPanel::endMove()
{
    m_movePress.reset();
    releaseMouse();
    m_sizing.finishMove();
}

void TranslationResultPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
}

void TranslationResultPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
}

}  // namespace NebrikShared
