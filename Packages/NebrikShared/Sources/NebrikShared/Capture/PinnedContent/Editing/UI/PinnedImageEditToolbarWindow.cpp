#include "NebrikShared/Capture/PinnedContent/Editing/UI/PinnedImageEditToolbarWindow.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationToolbar.h"
#include "NebrikShared/Capture/PinnedContent/Editing/AnnotationEditToolbarPlacement.h"
#include "Platform/Appearance/SystemColorScheme.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace NebrikShared {

namespace {

constexpr double frameSeconds = 1.0 / 60;
// Without a screen the toolbar keeps to an area of this size at the origin.
const QRectF noScreenArea(0, 0, 1440, 900);

}  // namespace

PinnedImageEditToolbarWindow::PinnedImageEditToolbarWindow(AnnotationEditorController& editor,
                                                           AnnotationToolbar* toolbar, Platform::Scheduler& scheduler,
                                                           Platform::ScreenList& screens, Platform::WindowStack& stack,
                                                           bool opaqueFill)
    : QWidget(nullptr)
    , m_editor(&editor)
    , m_toolbar(toolbar)
    , m_scheduler(scheduler)
    , m_screens(screens)
    , m_opaqueFill(opaqueFill)
{
    setObjectName(QStringLiteral("stickerEditToolbar"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Glyphs and labels light on the dark fill, whatever the desktop's theme.
    setPalette(Platform::SystemColorScheme::palette(Platform::SystemColorScheme::Scheme::dark));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 4, 5, 4);
    layout->setSpacing(2);
    layout->addWidget(m_toolbar);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("notice"));
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setWordWrap(true);
    m_notice->setStyleSheet(QStringLiteral("color: #ff453a;"));
    m_notice->hide();
    layout->addWidget(m_notice);
    m_floating =
        Platform::makeFloating(*this, Platform::FloatingWindow::Kind::panel, Platform::WindowLevel::chrome, stack);
    m_floating->setAcceptsKeyFocus(false);
    m_toolbar->setOnDrag(
        [this](QSizeF translation, bool isFirst) {
            if (isFirst)
                m_dragStart = QPointF(geometry().topLeft());
            const QPointF qtOrigin = m_dragStart + QPointF(translation.width(), translation.height());
            move(qtOrigin.toPoint());
            // The model keeps the panel's lower-left corner, y up.
            const QRectF yUp = Platform::ScreenGeometry::fromQt(QRectF(qtOrigin, QSizeF(size())));
            m_userOrigin = yUp.topLeft();
        },
        [] {});
    // The toolbar's rows change with the tool, the selection and the modes;
    // the recognition row's width with its status.
    connect(&editor, &AnnotationEditorController::changed, this, [this](AnnotationEditorController::Field field) {
        using Field = AnnotationEditorController::Field;
        const bool rowsChange = field == Field::tool || field == Field::selectedID || field == Field::ocrMode ||
                                field == Field::ocrState || field == Field::translateMode;
        if (rowsChange && m_stickerFrame.isValid())
            reflow(m_stickerFrame);
    });
}

PinnedImageEditToolbarWindow::~PinnedImageEditToolbarWindow() = default;

void PinnedImageEditToolbarWindow::showBy(QWidget* sticker, const QRectF& stickerFrame)
{
    m_stickerFrame = stickerFrame;
    layoutNow();
    winId();
    if (QWindow* own = windowHandle(); own && sticker && sticker->windowHandle())
        own->setTransientParent(sticker->windowHandle());
    m_floating->setOpacity(0);
    m_floating->show(false);
    m_floating->raise();
    ++m_fadeGeneration;
    fadeStep(m_scheduler.uptime());
}

void PinnedImageEditToolbarWindow::fadeStep(double start)
{
    const double progress = std::min(1.0, (m_scheduler.uptime() - start) / fadeSeconds);
    m_floating->setOpacity(progress);
    if (progress >= 1)
        return;
    const quint64 generation = m_fadeGeneration;
    const QPointer<PinnedImageEditToolbarWindow> self(this);
    m_scheduler.after(frameSeconds, [self, generation, start] {
        if (self && self->m_fadeGeneration == generation)
            self->fadeStep(start);
    });
}

void PinnedImageEditToolbarWindow::reflow(const QRectF& stickerFrame)
{
    m_stickerFrame = stickerFrame;
    if (m_reflowPending)
        return;
    m_reflowPending = true;
    const QPointer<PinnedImageEditToolbarWindow> self(this);
    m_scheduler.after(0, [self] {
        if (!self)
            return;
        self->m_reflowPending = false;
        self->layoutNow();
    });
}

void PinnedImageEditToolbarWindow::layoutNow()
{
    layout()->activate();
    const QSize fitting = sizeHint();
    QRectF visible = noScreenArea;
    if (auto screen = m_screens.screenContaining(m_stickerFrame.center()))
        visible = screen->visibleFrame;
    else if (auto main = m_screens.mainScreen())
        visible = main->visibleFrame;
    const auto placed = AnnotationEditToolbarPlacement::place(QSizeF(fitting), m_stickerFrame, visible, m_userOrigin);
    if (m_userOrigin)
        m_userOrigin = placed.frame.topLeft();
    if (placed.placedAbove && m_editor && m_editor->toolbarPlacedAbove() != *placed.placedAbove)
        m_editor->setToolbarPlacedAbove(*placed.placedAbove);
    setGeometry(Platform::ScreenGeometry::toQt(placed.frame).toRect());
}

void PinnedImageEditToolbarWindow::hideWindow()
{
    ++m_fadeGeneration;
    m_stickerFrame = {};
    m_floating->hide();
}

void PinnedImageEditToolbarWindow::setNotice(const QString& text)
{
    m_notice->setText(text);
    m_notice->setVisible(!text.isEmpty());
    if (m_stickerFrame.isValid())
        reflow(m_stickerFrame);
}

QPainterPath PinnedImageEditToolbarWindow::outline() const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    return path;
}

void PinnedImageEditToolbarWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Unblended, the corners outside the fill would show black: the window
    // is cut to it.
    if (m_opaqueFill)
        setMask(QRegion(outline().toFillPolygon().toPolygon()));
}

void PinnedImageEditToolbarWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outline();
    // A dark heads-up fill; opaque where no compositor blends it.
    painter.fillPath(path, m_opaqueFill ? QColor(40, 40, 42) : QColor(30, 30, 32, 215));
}

}  // namespace NebrikShared
