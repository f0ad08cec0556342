#include "ArmedBarMode.h"

#include "HarnessSupport.h"
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Capture/Annotation/UI/BarSplitButton.h"
#include "NebrikShared/Capture/Recording/RecordingArmedModel.h"
#include "NebrikShared/Capture/Recording/UI/IconValuePicker.h"
#include "NebrikShared/Capture/Recording/UI/RecordingArmedBar.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/WindowStack.h"

#include <QAction>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace CaptureHarness {

using namespace NebrikShared;

ArmedBarMode::ArmedBarMode(Host host, QObject* parent) : QObject(parent), m_host(std::move(host))
{
    IconValuePicker::setMenuObserver([this](QMenu& menu) {
        QJsonArray items;
        for (QAction* action : menu.actions())
            items.append(QJsonObject{{QStringLiteral("title"), action->text()},
                                     {QStringLiteral("checked"), action->isChecked()}});
        m_host.report(QStringLiteral("menu"), {{QStringLiteral("id"), m_id}, {QStringLiteral("items"), items}});
    });
}

ArmedBarMode::~ArmedBarMode()
{
    IconValuePicker::setMenuObserver({});
    close();
}

void ArmedBarMode::show(const QString& id, const QRect& rect)
{
    if (isShowing())
        cancel();
    m_id = id;
    m_rect = rect;
    m_tooltip = std::make_unique<AnnotationTooltip>(Platform::ScreenList::system(), Platform::WindowStack::shared());
    m_model = RecordingArmedModel::create(Platform::UserDefaults::standard());
    connect(m_model.get(), &RecordingArmedModel::cameraSwitched, this, [this](bool enabled) {
        m_host.report(QStringLiteral("onCameraChanged"),
                      {{QStringLiteral("id"), m_id}, {QStringLiteral("enabled"), enabled}});
    });
    connect(m_model.get(), &RecordingArmedModel::effectsAssigned, this, [this] {
        QJsonObject effects;
        for (const auto& [effect, on] : m_model->effects())
            effects.insert(RecordingEffectsController::prefKey(effect).section(u'.', 2), on);
        m_host.report(QStringLiteral("onEffectsChanged"),
                      {{QStringLiteral("id"), m_id}, {QStringLiteral("effects"), effects}});
    });

    // The host's container: a borderless window with the toolbars' background.
    auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowTitle(QStringLiteral("armed bar"));
    window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    RecordingArmedBar::Callbacks callbacks;
    const auto line = [this](const QString& event) { m_host.report(event, {{QStringLiteral("id"), m_id}}); };
    callbacks.onStart = [this] {
        m_host.report(QStringLiteral("onStart"),
                      {{QStringLiteral("id"), m_id},
                       {QStringLiteral("format"), RecordingFormats::rawValue(m_model->format())},
                       {QStringLiteral("pinAfterGIF"), m_model->pinAfterGIF()}});
        finish(QStringLiteral("region"), {{QStringLiteral("rect"), rectJson(m_rect)}});
    };
    callbacks.onCancel = [this, line] {
        line(QStringLiteral("onCancel"));
        finish(QStringLiteral("cancelled"), {});
    };
    callbacks.onSwitchToScreenshot = [this, line] {
        line(QStringLiteral("onSwitchToScreenshot"));
        finish(QStringLiteral("switch"), {{QStringLiteral("to"), QStringLiteral("screenshot")}});
    };
    callbacks.onCameraMenu = [line] { line(QStringLiteral("onCameraMenu")); };
    callbacks.onDrag = [this](QSizeF translation, bool isFirst) {
        if (!m_window)
            return;
        if (isFirst)
            m_dragOrigin = m_window->pos();
        m_window->move(m_dragOrigin + QPoint(qRound(translation.width()), qRound(translation.height())));
    };
    callbacks.onDragEnded = [] {};
    auto* bar = new RecordingArmedBar(m_model, *m_tooltip, std::move(callbacks), window);
    layout->addWidget(bar);
    window->adjustSize();
    // Below the rectangle, or above it when the screen ends first.
    const QScreen* screen = QGuiApplication::screenAt(rect.center());
    const QRect area = screen ? screen->geometry() : QRect(rect.topLeft(), QSize(4096, 4096));
    QPoint at(rect.left(), rect.bottom() + 9);
    if (at.y() + window->height() > area.bottom())
        at.setY(rect.top() - 8 - window->height());
    window->move(at);
    m_window = window;
    window->show();
    // Reported once drawn and where it was put (the window manager confirms
    // the place a moment after the first frame), so the controls' rectangles
    // are those on screen.
    new FirstFrame(window, [this, id, at] {
        auto* settle = new QTimer(this);
        auto deadline = std::make_shared<QElapsedTimer>();
        deadline->start();
        connect(settle, &QTimer::timeout, this, [this, id, at, settle, deadline] {
            if (m_id != id || !m_window) {
                settle->deleteLater();
                return;
            }
            if (m_window->geometry().topLeft() != at && deadline->elapsed() < 5000) {
                // A window manager may place the window by its own rule at first: ask again.
                m_window->move(at);
                return;
            }
            settle->deleteLater();
            m_host.report(QStringLiteral("shown"), {{QStringLiteral("id"), id},
                                                    {QStringLiteral("what"), QStringLiteral("armedBar")},
                                                    {QStringLiteral("controls"), controls()}});
        });
        settle->start(20);
    });
}

QJsonObject ArmedBarMode::controls() const
{
    QJsonObject controls;
    if (!m_window)
        return controls;
    const auto add = [&](const QString& name, const QWidget* widget) {
        if (widget && widget->isVisible())
            controls.insert(name, rectJson(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size())));
    };
    for (const QWidget* widget : m_window->findChildren<QWidget*>())
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(u"qt_"))
            add(widget->objectName(), widget);
    if (const auto* camera = m_window->findChild<BarSplitButton*>(QStringLiteral("camera"))) {
        add(QStringLiteral("camera.primary"), camera->primaryHalf());
        add(QStringLiteral("camera.chevron"), camera->chevronHalf());
    }
    return controls;
}

void ArmedBarMode::finish(const QString& kind, QJsonObject fields)
{
    const QString id = m_id;
    // The bar's own click is still on the stack: close once it has returned.
    QTimer::singleShot(0, this, [this, id, kind, fields] {
        if (m_id != id)
            return;
        close();
        m_host.result(id, kind, fields);
    });
}

void ArmedBarMode::stop()
{
    if (isShowing())
        finish(QStringLiteral("region"), {{QStringLiteral("rect"), rectJson(m_rect)}});
}

void ArmedBarMode::cancel()
{
    close();
}

void ArmedBarMode::close()
{
    m_id.clear();
    if (m_tooltip)
        m_tooltip->cancel();
    if (m_window)
        m_window->close();
    m_window = nullptr;
}

}  // namespace CaptureHarness
