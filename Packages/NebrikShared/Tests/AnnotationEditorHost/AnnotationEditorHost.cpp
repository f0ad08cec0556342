// A small program that opens the annotation editor window on a picture, the way
// a host of the editor does, so that scenario tests drive it from outside
// (xdotool, xwininfo, screenshots) and read what it hands back.
//
//   stikto-annotation-editor [--scale S] IMAGE OUTPUT.png
//
// Standard output, one line each:
//   ready WINDOW-ID             the window is shown (X window id, decimal)
//   control NAME X Y W H        where a control of the toolbar is on screen
//                               (Qt's global points), after each change of
//                               the toolbar's rows: tool.<tool>, action.<action>,
//                               widthSlider, fontSizeSlider, intensitySlider,
//                               the style toggles by name, and the canvas ...
//   finished copy|save|pin      the finished PNG was written to OUTPUT.png
//   cancelled                   the person cancelled
//   drag at X Y                 a drag over the program reported this position
//                               (root pixels)
// Closing the window with its title-bar button prints nothing. The program ends
// after the result, or when its window is gone. Errors go to standard error
// with status 1 (2 for wrong arguments).
#include "../AnnotationCanvasWindow/DragPositionReporter.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/AnnotationOutput.h"
#include "NebrikShared/Capture/Annotation/RecentAnnotationColors.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationColorPanel.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationEditorView.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationWindowController.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Windows/WindowStack.h"

#include <QApplication>
#include <QEvent>
#include <QImageReader>
#include <QLayout>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdio>
#include <functional>

using namespace NebrikShared;

namespace {

void reply(const QString& line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

// Shown, or about to be: a widget added to a shown row is shown on a later turn.
bool showing(const QWidget& control, const QWidget& view)
{
    for (const QWidget* w = &control; w && w != &view; w = w->parentWidget())
        if (w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    return true;
}

void reportControls(QWidget& view)
{
    // A row built a moment ago is shown and laid out on a later turn: lay it out now.
    for (QWidget* widget : view.findChildren<QWidget*>())
        if (widget->layout())
            widget->layout()->activate();
    if (view.layout())
        view.layout()->activate();
    for (QWidget* control : view.findChildren<QWidget*>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || !showing(*control, view) || name.startsWith(u"qt_"))
            continue;
        const QPoint at = control->mapToGlobal(QPoint(0, 0));
        reply(QStringLiteral("control %1 %2 %3 %4 %5")
                  .arg(name)
                  .arg(at.x())
                  .arg(at.y())
                  .arg(control->width())
                  .arg(control->height()));
    }
}

class ShownReporter final : public QObject {
public:
    ShownReporter(QWidget& window, std::function<void()> onShown) : m_onShown(std::move(onShown))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_onShown) {
            // After the paint has reached the window.
            Platform::Scheduler::shared().after(0, std::move(m_onShown));
            m_onShown = nullptr;
        }
        return false;
    }

private:
    std::function<void()> m_onShown;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("stikto-annotation-editor"));
    DragPositionReporter dragReporter;
    app.installEventFilter(&dragReporter);
    QStringList args = QApplication::arguments().mid(1);
    double scale = 1;
    if (args.size() >= 2 && args[0] == u"--scale") {
        bool ok = false;
        scale = args[1].toDouble(&ok);
        if (!ok) {
            std::fputs("stikto-annotation-editor: --scale takes a number\n", stderr);
            return 2;
        }
        args = args.mid(2);
    }
    if (args.size() != 2) {
        std::fputs("usage: stikto-annotation-editor [--scale S] IMAGE OUTPUT.png\n", stderr);
        return 2;
    }
    QImageReader reader(args[0]);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "stikto-annotation-editor: cannot read %s: %s\n", qPrintable(args[0]),
                     qPrintable(reader.errorString()));
        return 1;
    }
    const QString output = args[1];

    // The editor's saved styles stay in memory: each run starts from the defaults.
    Platform::UserDefaults defaults;
    Platform::Scheduler& scheduler = Platform::Scheduler::shared();
    Platform::ScreenList& screens = Platform::ScreenList::system();
    AnnotationTooltip tooltip(screens, Platform::WindowStack::shared());
    AnnotationColorPanel colorPanel;
    RecentAnnotationColors recentColors(defaults, scheduler);
    AnnotationWindowController windows({{tooltip, colorPanel, &recentColors, scheduler, screens},
                                        defaults,
                                        Platform::Pasteboard::general(),
                                        NebrikAnnotation::PixelBufferPool::shared()});
    QWidget* window = windows.present(image, scale, [&](const AnnotationResult& result) {
        if (const auto* finished = std::get_if<AnnotationFinished>(&result)) {
            if (!AnnotationFileSaver::write(finished->png, output)) {
                std::fprintf(stderr, "stikto-annotation-editor: cannot write %s\n", qPrintable(output));
                QApplication::exit(1);
                return;
            }
            reply(QStringLiteral("finished ") + Platform::toRaw(finished->action));
        } else {
            reply(QStringLiteral("cancelled"));
        }
        QApplication::quit();
    });
    AnnotationEditorView* view = windows.editorView(window);
    QPointer<AnnotationToolbar> toolbar = view->toolbar();
    QPointer<AnnotationEditorView> shownView = view;
    // Each rebuild of the toolbar's rows moves its controls: say where they are now.
    int reportedBuilds = -1;
    QObject::connect(window->findChild<AnnotationEditorController*>(), &AnnotationEditorController::changed, &app,
                     [&, toolbar, shownView] {
                         scheduler.after(0, [&, toolbar, shownView] {
                             if (toolbar && shownView && toolbar->secondRowBuilds() != reportedBuilds) {
                                 reportedBuilds = toolbar->secondRowBuilds();
                                 reportControls(*shownView);
                             }
                         });
                     });
    // Ready once the window has drawn.
    ShownReporter shown(*window, [&, window, toolbar, shownView] {
        if (!toolbar)
            return;
        reportedBuilds = toolbar->secondRowBuilds();
        reportControls(*shownView);
        reply(QStringLiteral("ready ") + QString::number(window->winId()));
    });
    const int status = QApplication::exec();
    return status;
}
