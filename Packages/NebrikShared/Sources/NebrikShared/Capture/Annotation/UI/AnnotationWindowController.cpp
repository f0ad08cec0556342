#include "NebrikShared/Capture/Annotation/UI/AnnotationWindowController.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationEditorView.h"
#include "NebrikShared/Shared/Localization/Localization.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

AnnotationWindowController::AnnotationWindowController(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services))
{}

AnnotationWindowController::~AnnotationWindowController()
{
    for (const QPointer<QWidget>& window : std::as_const(m_windows))
        delete window.data();
}

QSizeF AnnotationWindowController::initialContentSize(QSizeF imagePixelSize, double scale)
{
    double width = imagePixelSize.width(), height = imagePixelSize.height();
    if (std::isfinite(scale) && scale >= 1) {
        width /= scale;
        height /= scale;
    }
    double factor = 1;
    if (width >= 1)
        factor = std::min(factor, 1100 / width);
    if (height >= 1)
        factor = std::min(factor, 720 / height);
    return {std::max(width * factor, 640.0), std::max(height * factor + 52, 460.0)};
}

QWidget* AnnotationWindowController::present(const QImage& image, double scale,
                                             std::function<void(const AnnotationResult&)> onResult)
{
    NebrikAnnotation::AnnotationDocument document;
    document.base = image;
    document.scale = std::isfinite(scale) && scale > 0 ? scale : 1;

    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(L(QStringLiteral("annotation.window.title")));
    auto* controller = new AnnotationEditorController(std::move(document), AnnotationEditorOptions{},
                                                      m_services.defaults, m_services.toolbar.scheduler,
                                                      m_services.pixelBuffers, m_services.toolbar.recentColors, window);
    auto* view = new AnnotationEditorView(*controller, m_services.toolbar, m_services.pasteboard, window);
    view->setObjectName(QStringLiteral("annotationEditorView"));
    // The view's adapter lets go of the controller first: the controller goes with the view's children.
    controller->setParent(view);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    QPointer<QWidget> guard = window;
    view->onResult = [guard, onResult](const AnnotationResult& result) {
        if (onResult)
            onResult(result);
        // This window's result closes this window, never another one.
        if (guard)
            guard->close();
    };
    connect(window, &QObject::destroyed, this,
            [this] { m_windows.removeIf([](const QPointer<QWidget>& w) { return w.isNull(); }); });

    const QSizeF size = initialContentSize(QSizeF(image.size()), scale);
    window->resize(qRound(size.width()), qRound(size.height()));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        window->move(available.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    m_windows.append(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QList<QWidget*> AnnotationWindowController::windows() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& window : m_windows)
        if (window)
            list.append(window);
    return list;
}

AnnotationEditorView* AnnotationWindowController::editorView(QWidget* window) const
{
    return window ? window->findChild<AnnotationEditorView*>() : nullptr;
}

}  // namespace NebrikShared
