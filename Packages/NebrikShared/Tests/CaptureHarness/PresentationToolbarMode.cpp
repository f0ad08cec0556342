// The harness's `presentationToolbar` mode: the toolbar on a model of the
// harness's own, as the presentation controller will show it. Each action is
// an `action` line (and what it changes shows in the model); the dock and the
// floating place are stored as the controller stores them.
#include "HarnessSupport.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Screenshot/ScreenCapturer.h"
#include "NebrikShared/Presentation/PresentationLayout.h"
#include "NebrikShared/Presentation/PresentationToolbarModel.h"
#include "NebrikShared/Presentation/UI/PresentationToolbar.h"
#include "NebrikShared/Presentation/UI/PresentationToolbarBar.h"
#include "NebrikShared/Shared/Hotkeys/ShortcutText.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"
#include "PresentationMode.h"

#include <QKeySequence>

namespace CaptureHarness {

using namespace NebrikShared;
using NebrikAnnotation::RGBAColor;

namespace {

const QStringList colourNames{QStringLiteral("red"),  QStringLiteral("yellow"), QStringLiteral("green"),
                              QStringLiteral("blue"), QStringLiteral("white"),  QStringLiteral("black")};

QString colourName(const RGBAColor& colour)
{
    const qsizetype index = PresentationToolbarModel::palette().indexOf(colour);
    return index >= 0 ? colourNames[index] : QStringLiteral("custom");
}

QJsonArray widgetRect(const QWidget* widget)
{
    const double ratio = widget->devicePixelRatio();
    return rectJson(QRect((widget->mapToGlobal(QPoint(0, 0)) * ratio), widget->size() * ratio));
}

QJsonValue pointJson(QPointF yUp)
{
    const QPointF qt = Platform::ScreenGeometry::toQt(yUp);
    return QJsonArray{qRound(qt.x()), qRound(qt.y())};
}

}  // namespace

bool PresentationMode::toolbar(const QString& id, const QVariantMap& options, QString& error)
{
    // The context menu's "reset the toolbar's position", on the bar shown.
    if (options.value(QStringLiteral("reset")).toBool()) {
        if (!m_toolbar) {
            error = QStringLiteral("reset needs a toolbar shown");
            return false;
        }
        if (!id.isEmpty()) {
            m_toolbar->toolbar->resetPosition();
            m_host.result(id, QStringLiteral("presentationToolbar"), QStringLiteral("reset"), {});
        }
        return true;
    }
    const QList<Platform::ScreenInfo> screens = Platform::ScreenList::system().screens();
    const std::optional<int> screen = screenOption(options, screens, error);
    if (!screen)
        return false;
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    // Absent: the stored dock, as a presentation shows it.
    std::optional<PresentationToolbarDocking> dock = PresentationPreferences::toolbarDock(defaults);
    if (options.contains(QStringLiteral("dock"))) {
        const QString edge = options.value(QStringLiteral("dock")).toString();
        if (edge == QLatin1String("none")) {
            dock.reset();
        } else if (const auto parsed = fromRaw<PresentationToolbarDock>(edge)) {
            dock = PresentationToolbarDocking{*parsed, dock && dock->edge == *parsed ? dock->along : 0.5};
        } else {
            error = QStringLiteral("dock is top, bottom, left, right or none");
            return false;
        }
    }
    auto model = std::make_unique<PresentationToolbarModel>();
    const QString mode = options.value(QStringLiteral("mode"), QStringLiteral("passthrough")).toString();
    const QStringList modes{QStringLiteral("passthrough"), QStringLiteral("annotate"), QStringLiteral("transient")};
    if (!modes.contains(mode)) {
        error = QStringLiteral("mode is passthrough, annotate or transient");
        return false;
    }
    model->setMode(PresentationInputMode(modes.indexOf(mode)));
    if (options.contains(QStringLiteral("tool"))) {
        const auto tool = fromRaw<LiveAnnotationTool>(options.value(QStringLiteral("tool")).toString());
        if (!tool) {
            error = QStringLiteral("tool is the name of a live tool");
            return false;
        }
        model->setTool(*tool);
    }
    if (options.contains(QStringLiteral("color"))) {
        const qsizetype index = colourNames.indexOf(options.value(QStringLiteral("color")).toString());
        if (index < 0) {
            error = QStringLiteral("color is red, yellow, green, blue, white or black");
            return false;
        }
        model->setColor(PresentationToolbarModel::palette()[index]);
    }
    model->setHasInk(options.value(QStringLiteral("hasInk")).toBool());
    if (options.contains(QStringLiteral("exitHotkey"))) {
        const QKeySequence keys = QKeySequence::fromString(options.value(QStringLiteral("exitHotkey")).toString(),
                                                           QKeySequence::PortableText);
        if (keys.count() != 1) {
            error = QStringLiteral("exitHotkey is one key combination, such as Ctrl+Alt+P");
            return false;
        }
        model->setExitHotkey(ShortcutText::of(keys[0]));
    }
    if (id.isEmpty())
        return true;
    closeToolbar();

    m_toolbar = std::make_unique<Toolbar>();
    Toolbar& t = *m_toolbar;
    t.id = id;
    t.model = std::move(model);
    t.tooltip = std::make_unique<AnnotationTooltip>(Platform::ScreenList::system(), Platform::WindowStack::shared());
    t.toolbar =
        std::make_unique<PresentationToolbar>(Platform::ScreenList::system(), defaults, *t.tooltip,
                                              Platform::WindowStack::shared(), [](const Platform::ScreenInfo& s) {
                                                  return uint32_t(displayIdForName(s.name));
                                              });
    PresentationToolbar* toolbar = t.toolbar.get();
    PresentationToolbarModel* m = t.model.get();
    const auto line = [this, id](const QString& action, QJsonObject fields = {}) {
        fields.insert(QStringLiteral("id"), id);
        fields.insert(QStringLiteral("action"), action);
        m_host.report(QStringLiteral("action"), fields);
    };
    toolbar->onDockChanged = [this, id, &defaults](std::optional<PresentationToolbarDocking> dock) {
        PresentationPreferences::setToolbarDock(dock, defaults);
        m_host.report(QStringLiteral("dock"), {{QStringLiteral("id"), id},
                                               {QStringLiteral("edge"), dock ? toRaw(dock->edge) : QString()},
                                               {QStringLiteral("along"), dock ? dock->along : 0.0}});
    };
    toolbar->onMoved = [this, id, toolbar, &defaults](QPointF origin) {
        if (const std::optional<Platform::ScreenInfo> host = toolbar->hostScreen())
            PresentationPreferences::setToolbarRelativeOrigin(
                PresentationLayout::toolbarRelativeOrigin(origin, toolbar->barSize(), host->visibleFrame), defaults);
        m_host.report(QStringLiteral("moved"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("origin"), pointJson(origin)}});
    };
    toolbar->onRightClick = [this, id](QPointF point) {
        m_host.report(QStringLiteral("rightClick"),
                      {{QStringLiteral("id"), id}, {QStringLiteral("point"), pointJson(point)}});
    };
    PresentationToolbarPorts actions;
    actions.selectTool = [line, m](LiveAnnotationTool tool) {
        m->setTool(tool);
        line(QStringLiteral("selectTool"), {{QStringLiteral("tool"), toRaw(tool)}});
    };
    actions.selectColor = [line, m](const RGBAColor& colour) {
        m->setColor(colour);
        line(QStringLiteral("selectColor"), {{QStringLiteral("color"), colourName(colour)}});
    };
    actions.toggleMode = [line, m] {
        m->setMode(isDrawing(m->mode()) ? PresentationInputMode::passthrough : PresentationInputMode::annotate);
        line(QStringLiteral("toggleMode"));
    };
    actions.undo = [line] { line(QStringLiteral("undo")); };
    actions.clear = [line, m] {
        m->setHasInk(false);
        line(QStringLiteral("clear"));
    };
    actions.cycleBackdrop = [line, m] {
        m->setBackdrop(LiveAnnotationBackdrops::nextInCycle(m->backdrop()));
        line(QStringLiteral("cycleBackdrop"), {{QStringLiteral("backdrop"), toRaw(m->backdrop())}});
    };
    actions.toggleMagnifier = [line, m] {
        m->setMagnifier(!m->magnifier());
        line(QStringLiteral("toggleMagnifier"), {{QStringLiteral("on"), m->magnifier()}});
    };
    const auto rect = [](std::optional<QRectF> r) { return r ? QJsonValue(rectJson(rootRect(*r))) : QJsonValue(); };
    actions.presentEffectsMenu = [line, rect](std::optional<QRectF> r) {
        line(QStringLiteral("presentEffectsMenu"), {{QStringLiteral("rect"), rect(r)}});
    };
    actions.presentSnapshotMenu = [line, rect](std::optional<QRectF> r) {
        line(QStringLiteral("presentSnapshotMenu"), {{QStringLiteral("rect"), rect(r)}});
    };
    actions.close = [this, line] {
        line(QStringLiteral("close"));
        // Leaving presentation mode closes the bar, after the click is done.
        QTimer::singleShot(0, this, [this] { closeToolbar(); });
    };
    toolbar->show(*m, std::move(actions), screens[*screen], dock);
    // The controls once the bar is on screen.
    new FirstFrame(toolbar->panel(), [this, id] {
        if (!m_toolbar || m_toolbar->id != id)
            return;
        PresentationToolbarBar* bar = m_toolbar->toolbar->bar();
        QJsonObject controls{{QStringLiteral("grip"), widgetRect(m_toolbar->toolbar->grip())},
                             {QStringLiteral("pill"), widgetRect(bar->modePill())},
                             {QStringLiteral("undo"), widgetRect(bar->undoButton())},
                             {QStringLiteral("exit"), widgetRect(bar->exitButton())},
                             {QStringLiteral("effects"), widgetRect(bar->effectsButton())}};
        for (LiveAnnotationTool tool : LiveAnnotationTools::presentationTools())
            controls.insert(QStringLiteral("tool.") + toRaw(tool), widgetRect(bar->toolButton(tool)));
        const QList<QPointF> centres = bar->swatches()->centres();
        for (int i = 0; i < centres.size(); ++i) {
            const QPoint c = bar->swatches()->mapToGlobal(centres[i].toPoint());
            controls.insert(QStringLiteral("swatch.") + colourNames[i],
                            rectJson(QRect(c - QPoint(7, 7), QSize(15, 15))));
        }
        m_host.report(QStringLiteral("shown"),
                      {{QStringLiteral("id"), id},
                       {QStringLiteral("what"), QStringLiteral("presentationToolbar")},
                       {QStringLiteral("window"), hexWindow(m_toolbar->toolbar->panel()->winId())},
                       {QStringLiteral("vertical"), m_toolbar->model->isVertical()},
                       {QStringLiteral("controls"), controls}});
    });
    return true;
}

void PresentationMode::closeToolbar()
{
    if (!m_toolbar)
        return;
    const std::unique_ptr<Toolbar> closing = std::move(m_toolbar);
    closing->toolbar->close();
    if (!closing->id.isEmpty())
        m_host.result(closing->id, QStringLiteral("presentationToolbar"), QStringLiteral("closed"), {});
}

}  // namespace CaptureHarness
