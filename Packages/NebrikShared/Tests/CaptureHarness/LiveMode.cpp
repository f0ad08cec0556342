#include "LiveMode.h"

#include <QDropEvent>

#include "CaptureHarness.h"
#include "HarnessOptions.h"
#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"
#include "RecordMode.h"

#include "NebrikShared/Capture/Annotation/Live/UI/KeyableOverlayPanel.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveAnnotationCanvasView.h"
#include "NebrikShared/Capture/Annotation/Live/UI/LiveBackdropView.h"
#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Input/CommandKey.h"
#include "Platform/Input/KeyCodes.h"
#include "Platform/Input/KeyboardMonitors.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/WindowStack.h"
#include "Platform/X11/X11Compositor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <cmath>

namespace CaptureHarness {

using namespace NebrikShared;
using NebrikAnnotation::RGBAColor;

namespace {

std::optional<RGBAColor> paletteColor(const QString& name)
{
    static const QStringList names{QStringLiteral("red"),  QStringLiteral("yellow"), QStringLiteral("green"),
                                   QStringLiteral("blue"), QStringLiteral("white"),  QStringLiteral("black")};
    const qsizetype index = names.indexOf(name);
    if (index < 0)
        return std::nullopt;
    return LiveAnnotationToolbarModel::palette().at(index);
}

bool isString(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<QString>();
}

std::optional<double> number(const QVariant& value)
{
    bool numeric = false;
    const double result = value.toDouble(&numeric);
    if (!numeric || isString(value) || value.metaType() == QMetaType::fromType<bool>() || !std::isfinite(result))
        return std::nullopt;
    return result;
}

}  // namespace

std::optional<LiveOptions> liveOptions(const QVariantMap& options, QString& error)
{
    LiveOptions parsed;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        const QString& key = it.key();
        const QVariant& value = it.value();
        if (key == QLatin1String("tool")) {
            const auto tool = isString(value) ? Platform::fromRaw<LiveAnnotationTool>(value.toString()) : std::nullopt;
            if (!tool) {
                error = QStringLiteral("the option tool is a tool's name (s)");
                return std::nullopt;
            }
            parsed.tool = *tool;
        } else if (key == QLatin1String("color")) {
            const auto color = isString(value) ? paletteColor(value.toString()) : std::nullopt;
            if (!color) {
                error = QStringLiteral("the option color is one of red, yellow, green, blue, white, black (s)");
                return std::nullopt;
            }
            parsed.color = *color;
        } else if (key == QLatin1String("lifetime") || key == QLatin1String("fontSize")) {
            const std::optional<double> seconds = number(value);
            if (!seconds || *seconds < 0 || (key == QLatin1String("fontSize") && *seconds <= 0)) {
                error = QStringLiteral("the option %1 is a positive number (d)").arg(key);
                return std::nullopt;
            }
            if (key == QLatin1String("fontSize") && !numberOption(value, 0, 1000)) {
                error = QStringLiteral("the option fontSize is a number of points up to 1000 (d)");
                return std::nullopt;
            }
            (key == QLatin1String("lifetime") ? parsed.lifetime : parsed.fontSize.emplace()) = *seconds;
        } else if (key == QLatin1String("backdrop")) {
            const auto backdrop =
                isString(value) ? Platform::fromRaw<LiveAnnotationBackdrop>(value.toString()) : std::nullopt;
            if (!backdrop) {
                error = QStringLiteral("the option backdrop is none, dim, whiteboard or blackboard (s)");
                return std::nullopt;
            }
            parsed.backdrop = *backdrop;
        } else if (key == QLatin1String("spotlight") || key == QLatin1String("drawing")) {
            if (value.metaType() != QMetaType::fromType<bool>()) {
                error = QStringLiteral("the option %1 is a boolean (b)").arg(key);
                return std::nullopt;
            }
            (key == QLatin1String("spotlight") ? parsed.spotlight : parsed.drawing) = value.toBool();
        } else {
            error = QStringLiteral("live mode has no option %1").arg(key);
            return std::nullopt;
        }
    }
    return parsed;
}

LiveMode::LiveMode(const QString& id, const LiveOptions& options, Host host)
    : m_id(id), m_options(options), m_host(std::move(host))
{
    if (Platform::X11Compositor::isRunning()) {
        showPanels({});
        return;
    }
    // An ARGB window is black without a compositor: draw over a still picture
    // of the screen instead, taken before any panel or toast is mapped (it
    // would be in the picture), and say so once.
    m_host.grabScreens([self = QPointer<LiveMode>(this)](const QList<std::pair<QString, QImage>>& pictures) {
        if (!self || self->m_closed)
            return;
        self->showPanels(pictures);
        ScreenshotToast::show(L(QStringLiteral("live.noCompositor")), 3, Platform::ScreenList::system(),
                              Platform::Scheduler::shared(), Platform::WindowStack::shared());
    });
}

void LiveMode::showPanels(const QList<std::pair<QString, QImage>>& frozen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens)
        build(screen);
    m_unpainted = int(m_surfaces.size());
    reportShownWhenDrawn();
    // By name; a screen Qt names otherwise takes the picture in its place.
    for (qsizetype i = 0; i < m_surfaces.size() && !frozen.isEmpty(); ++i) {
        const Surface& surface = m_surfaces[i];
        const auto named = std::find_if(frozen.cbegin(), frozen.cend(),
                                        [&](const auto& picture) { return picture.first == surface.screen; });
        if (!surface.panel)
            continue;
        if (named != frozen.cend())
            surface.panel->setFrozenScreen(named->second);
        else if (i < frozen.size())
            surface.panel->setFrozenScreen(frozen[i].second);
    }
    if (m_options.spotlight) {
        m_pointerTimer.setInterval(16);
        connect(&m_pointerTimer, &QTimer::timeout, this, &LiveMode::followPointer);
        m_pointerTimer.start();
        followPointer();
    }
    // The panel under the pointer takes the keyboard.
    const QPoint pointer = QCursor::pos();
    for (const Surface& surface : m_surfaces)
        if (surface.panel && surface.panel->geometry().contains(pointer))
            surface.panel->becomeKey(0);
}

LiveMode::~LiveMode()
{
    m_closed = true;
    for (const Surface& surface : m_surfaces)
        delete surface.panel.data();
}

void LiveMode::build(QScreen* screen)
{
    Surface surface;
    surface.screen = screen->name();
    surface.scale = screen->devicePixelRatio();
    auto* panel = new KeyableOverlayPanel(Platform::WindowLevel::presentation, Platform::WindowStack::shared());
    panel->setObjectName(QStringLiteral("live-") + screen->name());
    panel->setWindowTitle(QStringLiteral("live ") + screen->name());
    panel->setGeometry(screen->geometry());
    surface.panel = panel;
    surface.backdrop = new LiveBackdropView(panel);
    surface.backdrop->apply(m_options.backdrop);
    surface.spotlight = new LiveSpotlightView(panel);
    surface.spotlight->setOn(m_options.spotlight);
    surface.canvas = new LiveAnnotationCanvasView(panel, Platform::Scheduler::shared(), Platform::Pasteboard::general(),
                                                  NebrikAnnotation::PixelBufferPool::shared());
    LiveCanvasLogic& logic = surface.canvas->logic();
    logic.selectionRequiresCommand = true;
    logic.drawingEnabled = m_options.drawing;
    logic.tool = m_options.tool;
    logic.setColor(m_options.color);
    logic.setElementLifetime(m_options.lifetime);
    if (m_options.fontSize)
        logic.fontSize = *m_options.fontSize;
    const QString name = surface.screen;
    const LiveCanvasLogic* observed = &logic;
    surface.canvas->setContextMenuHost(this);
    QPointer<KeyableOverlayPanel> typingPanel(panel);
    LiveAnnotationCanvasView* typingCanvas = surface.canvas;
    // While text is typed the panel holds the keyboard, and after it too: the
    // tool letters and Escape that follow are the drawing's. The window that
    // had the keyboard gets it back when the mode ends.
    surface.canvas->setOnTextEditingChange([typingPanel, typingCanvas] {
        if (!typingPanel)
            return;
        typingPanel->setAllowsKey(true);
        typingPanel->becomeKey(0);
        typingCanvas->setFocus(Qt::OtherFocusReason);
    });
    // A press while drawing takes the keyboard too, as a click into a window does.
    panel->becomeKeyOnPress(*surface.canvas, [typingCanvas] { return typingCanvas->logic().drawingEnabled; });
    logic.setOnDocumentChange([this, name, observed] {
        m_host.report(QStringLiteral("document"),
                      {{QStringLiteral("id"), m_id},
                       {QStringLiteral("screen"), name},
                       {QStringLiteral("elements"), int(observed->document().elements.size())}});
    });
    panel->setTakesPointer(m_options.drawing);
    panel->installEventFilter(this);
    surface.canvas->installEventFilter(this);
    panel->floating().show();
    m_surfaces.append(surface);
}

void LiveMode::reportShownWhenDrawn()
{
    for (const Surface& surface : m_surfaces)
        surface.canvas->setProperty("liveUnpainted", true);
}

bool LiveMode::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && watched->property("liveUnpainted").toBool()) {
        watched->setProperty("liveUnpainted", false);
        if (--m_unpainted == 0) {
            QTimer::singleShot(0, this, [this] {
                if (!m_closed)
                    m_host.report(QStringLiteral("shown"),
                                  {{QStringLiteral("id"), m_id}, {QStringLiteral("what"), QStringLiteral("live")}});
            });
        }
    }
    // A drop lands where the drag source last asked, and it asks again only
    // once answered: scenarios wait for the point they aim at before letting go.
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
        if (const auto* widget = qobject_cast<QWidget*>(watched)) {
            const QPoint at = widget->mapToGlobal(static_cast<QDropEvent*>(event)->position().toPoint());
            m_host.report(QStringLiteral("dragAt"),
                          {{QStringLiteral("id"), m_id}, {QStringLiteral("x"), at.x()}, {QStringLiteral("y"), at.y()}});
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Typing belongs to the open field.
    for (const Surface& surface : m_surfaces)
        if (surface.canvas->logic().isEditingText())
            return false;
    // Modifiers as they are once this key is pressed or let go.
    Qt::KeyboardModifiers modifiers = key->modifiers();
    const bool down = event->type() == QEvent::KeyPress;
    if (key->key() == Qt::Key_Shift)
        modifiers.setFlag(Platform::CommandKey::shift, down);
    if (key->key() == Qt::Key_Alt)
        modifiers.setFlag(Platform::CommandKey::option, down);
    if (key->key() == Qt::Key_Shift || key->key() == Qt::Key_Alt) {
        for (const Surface& surface : m_surfaces)
            surface.canvas->updateModifiers(modifiers);
        return true;
    }
    if (!down)
        return true;
    if (const std::optional<Platform::KeyboardEvent> typed = Platform::KeyboardMonitors::keyboardEvent(*key);
        typed && typed->keyCode == Platform::KeyCodes::escape) {
        QTimer::singleShot(0, this, &LiveMode::cancel);
        return true;
    }
    for (const Surface& surface : m_surfaces)
        if (surface.panel && (watched == surface.panel || watched == surface.canvas) &&
            editingKey(*key, *surface.canvas))
            return true;
    const QString text = key->text();
    if (text.size() == 1 && !Platform::CommandKey::isCommandHeld(key->modifiers()))
        if (const std::optional<LiveAnnotationTool> tool =
                LiveAnnotationTools::tool(text.at(0), LiveAnnotationTools::presentationTools()))
            for (const Surface& surface : m_surfaces)
                surface.canvas->logic().tool = *tool;
    return true;
}

bool LiveMode::editingKey(const QKeyEvent& key, LiveAnnotationCanvasView& canvas)
{
    LiveCanvasLogic& logic = canvas.logic();
    const bool command = Platform::CommandKey::isCommandHeld(key.modifiers());
    const bool shift = Platform::CommandKey::isShiftHeld(key.modifiers());
    const double step = shift ? 10 : 1;
    switch (key.key()) {
    case Qt::Key_Left: logic.nudgeSelection(-step, 0); return true;
    case Qt::Key_Right: logic.nudgeSelection(step, 0); return true;
    case Qt::Key_Up: logic.nudgeSelection(0, -step); return true;
    case Qt::Key_Down: logic.nudgeSelection(0, step); return true;
    // Shift turns the brackets into braces on most layouts.
    case Qt::Key_BracketRight: logic.changeSelectionLayer(true, shift); return true;
    case Qt::Key_BraceRight: logic.changeSelectionLayer(true, true); return true;
    case Qt::Key_BracketLeft: logic.changeSelectionLayer(false, shift); return true;
    case Qt::Key_BraceLeft: logic.changeSelectionLayer(false, true); return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: logic.deleteSelection(); return true;
    default: break;
    }
    if (!command)
        return false;
    switch (key.key()) {
    case Qt::Key_Z:
        if (shift)
            logic.redo();
        else
            logic.undo();
        return true;
    case Qt::Key_C: logic.copySelection(canvas.clipboardChangeCount()); return true;
    case Qt::Key_X: logic.cutSelection(canvas.clipboardChangeCount()); return true;
    case Qt::Key_V: canvas.pasteClipboard(); return true;
    case Qt::Key_D: logic.duplicateSelection(); return true;
    case Qt::Key_A: logic.selectAllElements(); return true;
    default: return false;
    }
}

const LiveMode::Surface* LiveMode::surfaceOf(const LiveAnnotationCanvasView& canvas) const
{
    for (const Surface& surface : m_surfaces)
        if (surface.canvas == &canvas)
            return &surface;
    return nullptr;
}

std::optional<LiveContextMenuEnvironment> LiveMode::contextMenuEnvironment(LiveAnnotationCanvasView&)
{
    if (m_closed)
        return std::nullopt;
    LiveContextMenuEnvironment environment;
    environment.tools = LiveAnnotationTools::presentationTools();
    environment.backdrop = m_options.backdrop;
    environment.offersBackdrop = true;
    environment.effects = {{1, QStringLiteral("Spotlight"), m_options.spotlight, LiveContextMenuEffectRow::digitKey(0)},
                           {2, QStringLiteral("Clicks"), false, LiveContextMenuEffectRow::digitKey(1)}};
    environment.magnifier = false;
    environment.scope = PresentationScope::currentScreen;
    environment.offersSnapshot = true;
    environment.offersPassthrough = true;
    environment.offersExit = true;
    environment.offersToolbarReset = true;
    return environment;
}

void LiveMode::perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView& canvas)
{
    using Kind = LiveContextMenuAction::Kind;
    const Surface* surface = surfaceOf(canvas);
    QJsonObject line{{QStringLiteral("id"), m_id}, {QStringLiteral("action"), Platform::toRaw(action.kind)}};
    if (surface)
        line.insert(QStringLiteral("screen"), surface->screen);
    switch (action.kind) {
    case Kind::tool:
        line.insert(QStringLiteral("value"), Platform::toRaw(action.tool));
        for (const Surface& each : m_surfaces)
            each.canvas->logic().tool = action.tool;
        break;
    case Kind::color:
        line.insert(QStringLiteral("value"), LiveContextMenu::colorTitleKey(action.color).section(u'.', -1));
        for (const Surface& each : m_surfaces)
            each.canvas->logic().setColor(action.color);
        break;
    case Kind::backdrop:
        line.insert(QStringLiteral("value"), Platform::toRaw(action.backdrop));
        m_options.backdrop = action.backdrop;
        for (const Surface& each : m_surfaces)
            each.backdrop->apply(action.backdrop);
        break;
    case Kind::effect: line.insert(QStringLiteral("value"), action.effect); break;
    case Kind::snapshot: line.insert(QStringLiteral("value"), action.withBackground); break;
    default: break;
    }
    if (action.kind == Kind::snapshot && surface) {
        const std::optional<QImage> ink = canvas.logic().renderInk(surface->scale);
        const QString name =
            QStringLiteral("snapshot-%1-%2.png").arg(m_id, QString(surface->screen).replace(u'/', u'-'));
        if (ink) {
            m_host.save(*ink, name, [line, report = m_host.report](const QString& path) mutable {
                line.insert(QStringLiteral("file"), path);
                report(QStringLiteral("hostAction"), line);
            });
            return;
        }
    }
    m_host.report(QStringLiteral("hostAction"), line);
    if (action.kind == Kind::exitPresentation)
        QTimer::singleShot(0, this, &LiveMode::stop);
}

void LiveMode::contextMenuDidClose(LiveAnnotationCanvasView& canvas)
{
    canvas.logic().endStroke();
    const Surface* surface = surfaceOf(canvas);
    m_host.report(QStringLiteral("menuClosed"),
                  {{QStringLiteral("id"), m_id}, {QStringLiteral("screen"), surface ? surface->screen : QString()}});
}

void LiveMode::followPointer()
{
    const QPoint pointer = QCursor::pos();
    for (const Surface& surface : m_surfaces)
        if (surface.panel) {
            const bool inside = surface.panel->geometry().contains(pointer);
            surface.spotlight->update(QPointF(surface.panel->mapFromGlobal(pointer)), inside);
        }
}

void LiveMode::stop()
{
    if (m_closed)
        return;
    auto remaining = std::make_shared<int>(int(m_surfaces.size()));
    QList<std::pair<QString, std::optional<QImage>>> inks;
    for (const Surface& surface : m_surfaces) {
        surface.canvas->logic().endStroke();
        inks.append({surface.screen, surface.canvas->logic().renderInk(surface.scale)});
    }
    close();
    if (inks.isEmpty()) {
        m_host.finished();
        return;
    }
    for (const auto& [screen, ink] : inks) {
        if (!ink) {
            m_host.result(QStringLiteral("error"), {{QStringLiteral("message"), QStringLiteral("no ink image")},
                                                    {QStringLiteral("screen"), screen}});
            if (--*remaining == 0)
                m_host.finished();
            continue;
        }
        const QString name = QStringLiteral("live-%1-%2.png").arg(m_id, QString(screen).replace(u'/', u'-'));
        const QSize size = ink->size();
        m_host.save(*ink, name, [screen, size, remaining, host = m_host](const QString& path) {
            if (path.isEmpty())
                host.result(QStringLiteral("error"),
                            {{QStringLiteral("message"), QStringLiteral("the ink could not be written")},
                             {QStringLiteral("screen"), screen}});
            else
                host.result(QStringLiteral("file"), {{QStringLiteral("path"), path},
                                                     {QStringLiteral("width"), size.width()},
                                                     {QStringLiteral("height"), size.height()},
                                                     {QStringLiteral("screen"), screen}});
            if (--*remaining == 0)
                host.finished();
        });
    }
}

void LiveMode::cancel()
{
    if (m_closed)
        return;
    close();
    m_host.result(QStringLiteral("cancelled"), {});
    m_host.finished();
}

void LiveMode::close()
{
    m_closed = true;
    m_pointerTimer.stop();
    for (const Surface& surface : m_surfaces) {
        if (!surface.panel)
            continue;
        surface.canvas->logic().endStroke();
        surface.canvas->logic().cancelTextEditing();
        surface.canvas->setContextMenuHost(nullptr);
        surface.canvas->setOnTextEditingChange(nullptr);
        surface.canvas->logic().setOnDocumentChange(nullptr);
        surface.panel->resignKeyWithoutHiding();
        surface.panel->floating().hide();
        surface.panel->deleteLater();
    }
}

}  // namespace CaptureHarness

// The harness's side of the mode.
namespace CaptureHarness {

QList<uint32_t> LiveMode::windows() const
{
    QList<uint32_t> ids;
    for (const Surface& surface : m_surfaces)
        if (surface.panel && surface.panel->windowHandle())
            ids.append(uint32_t(surface.panel->winId()));
    return ids;
}

bool Harness::live(const QString& id, const QVariantMap& options, QString& error)
{
    const std::optional<LiveOptions> parsed = liveOptions(options, error);
    if (!parsed)
        return false;
    if (id.isEmpty()) {
        if (m_live) {
            error = QStringLiteral("live mode is running already");
            return false;
        }
        return true;
    }
    LiveMode::Host host;
    host.report = [this](const QString& event, const QJsonObject& fields) {
        // A recording running meanwhile keeps the drawing in its picture.
        if (event == QLatin1String("shown") && m_live)
            m_record->setDrawingLayer(m_live->windows());
        report(event, fields);
    };
    host.result = [this, id](const QString& kind, const QJsonObject& fields) {
        result(id, QStringLiteral("live"), kind, fields);
    };
    host.save = [this](const QImage& image, const QString& name, std::function<void(QString)> done) {
        savePng(image, name, std::move(done));
    };
    host.grabScreens = [this](std::function<void(QList<std::pair<QString, QImage>>)> done) {
        m_capturer->captureAllScreens([done = std::move(done)](const QList<CapturedDisplay>& captured) {
            QList<std::pair<QString, QImage>> pictures;
            for (const CapturedDisplay& display : captured)
                pictures.append({display.screen.name, display.image});
            done(pictures);
        });
    };
    host.finished = [this, id] {
        m_running.remove(id);
        m_record->setDrawingLayer({});
        QTimer::singleShot(0, this, [this] { m_live.reset(); });
    };
    m_live = std::make_unique<LiveMode>(id, *parsed, std::move(host));
    return true;
}

}  // namespace CaptureHarness
