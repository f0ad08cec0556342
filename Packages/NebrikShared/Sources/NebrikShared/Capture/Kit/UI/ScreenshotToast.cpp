#include "NebrikShared/Capture/Kit/UI/ScreenshotToast.h"

#include "NebrikShared/Capture/Kit/ScreenshotToastGeometry.h"
#include "NebrikShared/Capture/Kit/ScreenshotToastQueue.h"
#include "NebrikShared/Capture/Kit/UI/CaptureChromeWindow.h"
#include "Platform/Concurrency/Scheduler.h"
#include "Platform/Geometry/ScreenGeometry.h"
#include "Platform/Geometry/ScreenList.h"
#include "Platform/Windows/FloatingWindow.h"
#include "Platform/Windows/UI/FloatingWidget.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextLayout>
#include <QTextOption>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace NebrikShared::ScreenshotToast {

namespace Geometry = ScreenshotToastGeometry;

namespace {

class ToastPanel final : public QWidget {
public:
    ToastPanel(const QString& text, Platform::WindowStack& stack) : m_text(text)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_DeleteOnClose);
        // Other programs find the toast by its text.
        setWindowTitle(text);
        m_floating = Platform::makeFloating(*this, Platform::FloatingWindow::Kind::overlay,
                                            Platform::WindowLevel::overlay, stack);
        CaptureChromeWindow::registerWindow(*this);
    }

    static QFont labelFont()
    {
        QFont font = QGuiApplication::font();
        font.setPixelSize(int(Geometry::labelPixelSize));
        font.setWeight(QFont::Medium);
        return font;
    }

    // Broken between words where a line would be too wide, and inside a word
    // (a path) longer than a line.
    static QTextOption labelOption()
    {
        QTextOption option(Qt::AlignCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        return option;
    }

    // The label's size laid out within `limit` pixels.
    static QSizeF labelSize(const QString& text, double limit)
    {
        QTextLayout layout(text, labelFont());
        layout.setTextOption(labelOption());
        double width = 0, height = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(limit);
            width = std::max(width, line.naturalTextWidth());
            height += line.height();
        }
        layout.endLayout();
        return {width, height};
    }

    Platform::FloatingWindow& floating() { return *m_floating; }

    // Opacity from where it stands to `to`, then `finished`.
    void fade(double to, double seconds, std::function<void()> finished = {})
    {
        delete m_animation.data();
        auto* animation = new QVariantAnimation(this);
        animation->setStartValue(m_floating->opacity());
        animation->setEndValue(to);
        animation->setDuration(int(seconds * 1000));
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { m_floating->setOpacity(value.toDouble()); });
        if (finished)
            connect(animation, &QVariantAnimation::finished, this, std::move(finished));
        m_animation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }

    Platform::ScheduledAction dismissal;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), Geometry::cornerRadius, Geometry::cornerRadius);
        painter.fillPath(background, QColor(28, 28, 30, 222));
        painter.setFont(labelFont());
        painter.setPen(QColor(245, 245, 247));
        painter.drawText(QRectF(rect()).adjusted(Geometry::horizontalMargin, Geometry::verticalMargin,
                                                 -Geometry::horizontalMargin, -Geometry::verticalMargin),
                         m_text, labelOption());
    }

private:
    QString m_text;
    Platform::FloatingWindow* m_floating = nullptr;
    QPointer<QVariantAnimation> m_animation;
};

QPointer<ToastPanel>& current()
{
    static QPointer<ToastPanel> panel;
    return panel;
}

std::function<void(const QString&, double)>& observer()
{
    static std::function<void(const QString&, double)> function;
    return function;
}

ScreenshotToastQueue::Queue& queue()
{
    static ScreenshotToastQueue::Queue toasts;
    return toasts;
}

void display(const ScreenshotToastQueue::Toast& toast, Platform::ScreenList& screens, Platform::Scheduler& clock,
             Platform::WindowStack& stack)
{
    if (ToastPanel* old = current()) {
        // Replaced, not faded: its pending fade-out never runs.
        old->dismissal.cancel();
        old->floating().hide();
        old->close();
    }
    // The capture-visibility preference changes nothing here: X11 has no way
    // to keep a window out of other programs' captures.

    const QSizeF label = ToastPanel::labelSize(toast.text, Geometry::labelWidthLimit(screens));
    const QSizeF size = Geometry::backgroundSize(QSizeF(std::ceil(label.width()), std::ceil(label.height())));
    const QRectF frame = Geometry::frame(size, screens);

    auto* panel = new ToastPanel(toast.text, stack);
    current() = panel;
    panel->setGeometry(Platform::ScreenGeometry::toQt(frame).toRect());
    panel->floating().setOpacity(0);
    panel->floating().show();
    panel->fade(1, Geometry::fadeInSeconds);
    QPointer<ToastPanel> guard(panel);
    panel->dismissal = clock.after(std::max(0.0, toast.duration), [guard, &screens, &clock, &stack] {
        if (!guard)
            return;
        // One that waited behind this one takes its place at once.
        if (const std::optional<ScreenshotToastQueue::Toast> next = queue().timeUp()) {
            display(*next, screens, clock, stack);
            return;
        }
        guard->fade(0, Geometry::fadeOutSeconds, [guard] {
            if (!guard)
                return;
            guard->floating().hide();
            if (current() == guard)
                current() = nullptr;
            guard->close();
        });
    });
    if (observer())
        observer()(toast.text, toast.duration);
}

}  // namespace

void show(const QString& text, double duration, Platform::ScreenList& screens, Platform::Scheduler& clock,
          Platform::WindowStack& stack, Weight weight)
{
    // A toast whose window went another way (closed with the application)
    // holds back nothing.
    if (!current())
        queue() = {};
    if (const std::optional<ScreenshotToastQueue::Toast> now = queue().ask({text, duration, weight}))
        display(*now, screens, clock, stack);
}

QWidget* window()
{
    return current();
}

QString text()
{
    return current() ? current()->windowTitle() : QString();
}

void setObserver(std::function<void(const QString&, double)> observer_)
{
    observer() = std::move(observer_);
}

}  // namespace NebrikShared::ScreenshotToast
