#include "NebrikShared/Capture/ScrollCapture/UI/ScrollCaptureChromeWindows.h"

#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/Kit/UI/CaptureChromeWindow.h"
#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QBoxLayout>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace NebrikShared {

namespace {

const QColor accent(10, 132, 255);
const QColor orange(255, 149, 0);
const QColor panelFill(28, 28, 30, 225);

Platform::FloatingWindow* makeChromeWindow(QWidget& widget, const QString& name, Platform::WindowStack& stack)
{
    widget.setAttribute(Qt::WA_TranslucentBackground);
    widget.setWindowTitle(name);
    Platform::FloatingWindow* floating = Platform::makeFloating(widget, Platform::FloatingWindow::Kind::capture,
                                                                Platform::WindowLevel::recordingChrome, stack);
    CaptureChromeWindow::registerWindow(widget);
    return floating;
}

void paintPanel(QWidget& widget, double strokeAlpha)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(widget.rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPainterPath path;
    path.addRoundedRect(QRectF(widget.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(path, panelFill);
    if (strokeAlpha > 0)
        painter.strokePath(path, QPen(QColor(255, 255, 255, int(255 * strokeAlpha)), 1));
}

// Global points (y up) to Qt's screen coordinates.
QRect qtRect(const QRectF& global)
{
    return Platform::ScreenGeometry::toQt(global).toAlignedRect();
}

QRectF visibleAreaFor(const QRectF& region, const Platform::ScreenList& screens)
{
    QList<QRectF> frames;
    QList<QRectF> visible;
    for (const Platform::ScreenInfo& screen : screens.screens()) {
        frames.append(screen.frame);
        visible.append(screen.visibleFrame);
    }
    return ScrollCaptureChromeGeometry::visibleArea(region, frames, visible);
}

class StateIcon final : public QWidget {
public:
    explicit StateIcon(ScrollCaptureHUDModel& model) : m_model(model) { setFixedSize(18, 18); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QString name = m_model.warns()      ? QStringLiteral("exclamationmark.triangle.fill")
                             : m_model.autoMode() ? QStringLiteral("wand.and.rays")
                                                  : QStringLiteral("arrow.down.doc");
        SymbolImage::paint(painter, name, QRectF(rect()), m_model.warns() ? orange : QColor(200, 200, 205));
    }

private:
    ScrollCaptureHUDModel& m_model;
};

}  // namespace

// --- border -----------------------------------------------------------------

ScrollBorderWindow::ScrollBorderWindow(const QRectF& region, Platform::WindowStack& stack)
{
    Platform::FloatingWindow* floating = makeChromeWindow(*this, QStringLiteral("scroll capture border"), stack);
    const QRect frame = qtRect(ScrollCaptureChromeGeometry::borderFrame(region));
    setGeometry(frame);
    // Only the outer two points are the window: the region and the one-point
    // gap around it stay the desktop's, with or without a compositor.
    const QRect whole(QPoint(0, 0), frame.size());
    setMask(QRegion(whole).subtracted(QRegion(whole.adjusted(2, 2, -2, -2))));
    floating->setInputRegion(Platform::InputRegion::none());
    floating->show();
}

QColor ScrollBorderWindow::strokeColor() const
{
    return m_paused ? orange : accent;
}

void ScrollBorderWindow::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    update();
}

void ScrollBorderWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), strokeColor());
}

// --- head-up display ----------------------------------------------------------

ScrollCaptureHUDPanel::ScrollCaptureHUDPanel(ScrollCaptureHUDModel& model, ScrollCaptureChromePorts actions,
                                             AnnotationTooltip& tooltip, Platform::WindowStack& stack)
    : m_model(model), m_actions(std::move(actions))
{
    makeChromeWindow(*this, QStringLiteral("scroll capture controls"), stack);
    // Light glyphs on the dark panel.
    QPalette light = palette();
    light.setColor(QPalette::WindowText, QColor(235, 235, 240));
    setPalette(light);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(10);
    m_icon = new StateIcon(model);
    row->addWidget(m_icon);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    m_hint = new QLabel(this);
    QFont hintFont = QGuiApplication::font();
    hintFont.setPixelSize(12);
    hintFont.setWeight(QFont::Medium);
    m_hint->setFont(hintFont);
    // Wide enough for every hint it may show: the panel is sized once.
    int widest = 0;
    for (const char* key : {"scroll.hud.hint", "scroll.hud.autoHint", "scroll.hud.bottom", "scroll.hud.paused",
                            "scroll.hud.pointerOutside", "scroll.hud.sidebar"})
        widest = std::max(widest, QFontMetrics(hintFont).horizontalAdvance(L(QString::fromLatin1(key))));
    m_hint->setMinimumWidth(widest + 2);
    m_measure = new QLabel(this);
    QFont measureFont = QGuiApplication::font();
    measureFont.setPixelSize(11);
    measureFont.setWeight(QFont::DemiBold);
    measureFont.setStyleHint(QFont::Monospace);
    m_measure->setFont(measureFont);
    m_measure->setStyleSheet(QStringLiteral("color: rgba(235, 235, 245, 0.6);"));
    column->addWidget(m_hint);
    column->addWidget(m_measure);
    row->addLayout(column);
    auto* divider = new QFrame(this);
    divider->setFixedSize(1, 20);
    divider->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 0.2);"));
    row->addWidget(divider);
    const auto button = [&](const QString& symbol, const QString& caption, std::function<void()> action) {
        auto* b = new BarButton(tooltip, this);
        b->setSymbol(symbol);
        b->setCaption(caption);
        b->action = std::move(action);
        row->addWidget(b);
        return b;
    };
    if (model.autoAvailable())
        m_mode = button(QString(), QString(), [this] {
            if (m_actions.onToggleMode)
                m_actions.onToggleMode();
        });
    m_cancel = button(QStringLiteral("xmark"),
                      L(QStringLiteral("scroll.hud.cancel")) + QStringLiteral(" (") +
                          ShortcutText::of(QKeyCombination(Qt::Key_Escape)) + QLatin1Char(')'),
                      [this] {
                          if (m_actions.onCancel)
                              m_actions.onCancel();
                      });
    m_finish = button(QStringLiteral("checkmark"),
                      L(QStringLiteral("scroll.hud.finish")) + QStringLiteral(" (") +
                          ShortcutText::of(QKeyCombination(Qt::Key_Return)) + QLatin1Char(')'),
                      [this] {
                          if (m_actions.onFinish)
                              m_actions.onFinish();
                      });
    m_finish->setProminent(true);
    QObject::connect(&model, &ScrollCaptureHUDModel::changed, this, [this] { refresh(); });
    refresh();
    // Sized once, for the longest hint it may show.
    adjustSize();
    setFixedSize(sizeHint());
}

void ScrollCaptureHUDPanel::refresh()
{
    m_hint->setText(L(m_model.hintKey()));
    m_hint->setStyleSheet(m_model.warns() ? QStringLiteral("color: rgb(255, 149, 0);")
                                          : QStringLiteral("color: white;"));
    m_measure->setText(m_model.measureText());
    if (m_mode) {
        m_mode->setSymbol(m_model.autoMode() ? QStringLiteral("hand.draw") : QStringLiteral("wand.and.rays"));
        m_mode->setCaption(L(m_model.autoMode() ? QStringLiteral("scroll.hud.switchManual")
                                                : QStringLiteral("scroll.hud.switchAuto")));
    }
    m_icon->update();
}

void ScrollCaptureHUDPanel::paintEvent(QPaintEvent*)
{
    paintPanel(*this, 0.1);
}

// --- preview ----------------------------------------------------------------

ScrollCapturePreviewPanel::ScrollCapturePreviewPanel(ScrollCaptureHUDModel& model, Platform::WindowStack& stack)
    : m_model(model)
{
    Platform::FloatingWindow* floating = makeChromeWindow(*this, QStringLiteral("scroll capture preview"), stack);
    floating->setInputRegion(Platform::InputRegion::none());
    QObject::connect(&model, &ScrollCaptureHUDModel::changed, this, [this] { update(); });
}

void ScrollCapturePreviewPanel::paintEvent(QPaintEvent*)
{
    paintPanel(*this, 0.25);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF inner = QRectF(rect()).adjusted(6, 6, -6, -6);
    if (const std::optional<QImage>& preview = m_model.preview(); preview && !preview->isNull()) {
        const QSizeF fitted = QSizeF(preview->size()).scaled(inner.size(), Qt::KeepAspectRatio);
        const QRectF target(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.drawImage(target, *preview);
        return;
    }
    const QRectF glyph(inner.center() - QPointF(14, 14), QSizeF(28, 28));
    painter.setRenderHint(QPainter::Antialiasing);
    SymbolImage::paint(painter, QStringLiteral("arrow.down.doc"), glyph, QColor(200, 200, 205));
}

// --- the three together ---------------------------------------------------------

ScrollCaptureChromeWindows::ScrollCaptureChromeWindows(const QRectF& region, ScrollCaptureHUDModel& model,
                                                       ScrollCaptureChromePorts actions, Platform::ScreenList& screens,
                                                       AnnotationTooltip& tooltip, Platform::WindowStack& stack)
    : m_tooltip(tooltip)
{
    m_border = std::make_unique<ScrollBorderWindow>(region, stack);
    const QRectF visible = visibleAreaFor(region, screens);
    const QRectF keepOut = ScrollCaptureChromeGeometry::borderFrame(region);

    m_hud = std::make_unique<ScrollCaptureHUDPanel>(model, std::move(actions), m_tooltip, stack);
    const QSizeF hudSize(m_hud->size());
    const QRectF hudFrame(ScrollCaptureChromeGeometry::hudOrigin(hudSize, region, visible), hudSize);
    if (hudFrame.intersects(keepOut)) {
        ScreenshotDiagnostics::log(QStringLiteral("scroll capture: no room for the controls outside the region; "
                                                  "Return finishes, Escape cancels"));
    } else {
        m_hud->setGeometry(qtRect(hudFrame));
        if (auto* floating = m_hud->findChild<Platform::FloatingWindow*>())
            floating->show();
        else
            m_hud->show();
    }

    m_preview = std::make_unique<ScrollCapturePreviewPanel>(model, stack);
    const QSizeF previewSize = ScrollCaptureChromeGeometry::previewSize(region, visible);
    const QRectF previewFrame(ScrollCaptureChromeGeometry::previewOrigin(previewSize, region, visible), previewSize);
    if (previewFrame.intersects(keepOut) || (!hudFrame.intersects(keepOut) && previewFrame.intersects(hudFrame))) {
        ScreenshotDiagnostics::log(QStringLiteral("scroll capture: no room for the preview outside the region "
                                                  "(preview %1,%2 %3x%4, visible %5,%6 %7x%8)")
                                       .arg(previewFrame.x())
                                       .arg(previewFrame.y())
                                       .arg(previewFrame.width())
                                       .arg(previewFrame.height())
                                       .arg(visible.x())
                                       .arg(visible.y())
                                       .arg(visible.width())
                                       .arg(visible.height()));
    } else {
        m_preview->setGeometry(qtRect(previewFrame));
        if (auto* floating = m_preview->findChild<Platform::FloatingWindow*>())
            floating->show();
        else
            m_preview->show();
    }
}

ScrollCaptureChromeWindows::~ScrollCaptureChromeWindows()
{
    m_tooltip.cancel();
}

void ScrollCaptureChromeWindows::setBorderPaused(bool paused)
{
    if (m_border)
        m_border->setPaused(paused);
}

}  // namespace NebrikShared
