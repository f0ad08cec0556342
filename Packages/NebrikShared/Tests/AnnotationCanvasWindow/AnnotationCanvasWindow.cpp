// The window mode of the canvas's test program:
//
//   stikto-annotation-canvas [--tool NAME] [--elements FILE] IMAGE OUTPUT.png
//
// shows IMAGE (with the elements of FILE, a JSON array in their stored form)
// in an annotation canvas over the editor controller, in a window whose class
// and title are "stikto-annotation-canvas", at 1:1 when the image fits the
// screen; the tool is the select tool unless --tool names another, and the last
// element starts selected. The style defaults are neither read nor written.
// Standard output, one line each: "ready" once shown, "cursor NAME" for each
// cursor the canvas sets, "readout TEXT" for each opacity readout it shows,
// "drag at X Y" (root pixels) for each position a drag over it reports,
// and "saved OUTPUT" after Return (with no inline field
// open) wrote the flattened PNG. Errors go to standard error with status 1
// (2 for wrong arguments).
#include "DragPositionReporter.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorCanvasAdapter.h"
#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationCanvasView.h"
#include "NebrikShared/Capture/PinnedContent/Window/PinnedStickerMagnifyEventRouter.h"

#include "NebrikAnnotation/AnnotationElementsReader.h"
#include "NebrikAnnotation/AnnotationRenderer.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Pasteboard/Pasteboard.h"

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QKeyEvent>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>
#include <cstdio>
#include <variant>

using namespace NebrikShared;
using namespace NebrikAnnotation;

namespace {

int fail(const QString& message, int status = 1)
{
    std::fprintf(stderr, "stikto-annotation-canvas: %s\n", qPrintable(message));
    return status;
}

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

class CanvasWindow final : public QWidget {
public:
    CanvasWindow(AnnotationEditorCanvasAdapter& editor, QString output) : m_editor(editor), m_output(std::move(output))
    {
        AnnotationCanvasView::Services services;
        services.attachPinch = [](QObject* owner, std::function<bool(double, QPointF)> handler) {
            PinnedStickerMagnifyEventRouter::shared().registerOwner(owner, std::move(handler));
        };
        services.detachPinch = [](QObject* owner) { PinnedStickerMagnifyEventRouter::shared().unregisterOwner(owner); };
        services.pasteboard = &Platform::Pasteboard::general();
        m_view = new AnnotationCanvasView(editor, Platform::Scheduler::shared(), services, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        QPointer<AnnotationCanvasView> view(m_view);
        editor.onChange = [view] {
            if (view)
                view->controllerDidChange();
        };
        m_view->onCursorSet = [this](const AnnotationCanvasCursor& cursor) {
            const QString name = cursor.name();
            if (name != m_lastCursor)
                say(QStringLiteral("cursor ") + name);
            m_lastCursor = name;
        };
        m_view->onOpacityReadout = [](const QString& text) { say(QStringLiteral("readout ") + text); };
        m_view->setFocus();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_view->isEditingText()) {
            save();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        if (!m_announced) {
            m_announced = true;
            QMetaObject::invokeMethod(
                this, [] { say(QStringLiteral("ready")); }, Qt::QueuedConnection);
        }
    }

private:
    void save()
    {
        const std::optional<QByteArray> png =
            AnnotationRenderer::renderPNG(m_editor.document(), NebrikAnnotation::PixelBufferPool::shared());
        QSaveFile out(m_output);
        if (!png || !out.open(QIODevice::WriteOnly) || out.write(*png) != png->size() || !out.commit()) {
            fail(QStringLiteral("cannot write %1").arg(m_output));
            return;
        }
        say(QStringLiteral("saved ") + m_output);
    }

    AnnotationEditorCanvasAdapter& m_editor;
    QString m_output;
    AnnotationCanvasView* m_view = nullptr;
    QString m_lastCursor;
    bool m_announced = false;
};

}  // namespace

int runAnnotationCanvasWindow(int argc, char** argv)
{
    QApplication::setApplicationName(QStringLiteral("stikto-annotation-canvas"));
    QApplication app(argc, argv);
    DragPositionReporter dragReporter;
    app.installEventFilter(&dragReporter);
    QStringList arguments = app.arguments().mid(1);
    std::optional<AnnotationTool> tool;
    QString elementsPath;
    while (arguments.size() > 2 && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        const QString value = arguments.takeFirst();
        if (option == QLatin1String("--tool")) {
            tool = Platform::fromRaw<AnnotationTool>(value);
            if (!tool)
                return fail(QStringLiteral("no tool is named %1").arg(value), 2);
        } else if (option == QLatin1String("--elements")) {
            elementsPath = value;
        } else {
            return fail(QStringLiteral("unknown option %1").arg(option), 2);
        }
    }
    if (arguments.size() != 2)
        return fail(QStringLiteral("usage: stikto-annotation-canvas [--tool NAME] [--elements FILE] IMAGE OUTPUT.png"),
                    2);

    QImageReader reader(arguments[0]);
    reader.setAutoTransform(true);
    AnnotationDocument document;
    document.base = reader.read();
    if (document.base.isNull())
        return fail(QStringLiteral("cannot read the image %1: %2").arg(arguments[0], reader.errorString()));
    if (!elementsPath.isEmpty()) {
        QFile file(elementsPath);
        if (!file.open(QIODevice::ReadOnly) || file.size() > AnnotationElementsReader::maximumBytes)
            return fail(QStringLiteral("cannot read %1").arg(elementsPath));
        auto read = AnnotationElementsReader::read(file.readAll(), document.pixelSize());
        if (const QString* refused = std::get_if<QString>(&read))
            return fail(QStringLiteral("%1 is refused: %2").arg(elementsPath, *refused));
        document.elements = std::move(std::get<QList<AnnotationElement>>(read));
    }

    // The last element starts selected, so its handles can be tried at once.
    const std::optional<QUuid> last =
        document.elements.isEmpty() ? std::nullopt : std::optional<QUuid>(document.elements.last().id);
    Platform::UserDefaults defaults;
    NebrikShared::AnnotationEditorOptions options;
    options.persistsDefaults = false;
    AnnotationEditorController controller(std::move(document), std::move(options), defaults,
                                          Platform::Scheduler::shared(), NebrikAnnotation::PixelBufferPool::shared());
    AnnotationEditorCanvasAdapter editor(controller);
    // The tool first: a change of tool drops the selection.
    editor.setTool(tool.value_or(AnnotationTool::select));
    editor.setSelectedID(last);
    CanvasWindow window(editor, arguments[1]);
    window.setWindowTitle(QStringLiteral("stikto-annotation-canvas"));
    // 1:1 when the image fits the screen; the canvas fits it otherwise.
    QSize size = editor.document().base.size();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    window.resize(size.expandedTo(QSize(1, 1)));
    window.show();
    return app.exec();
}
