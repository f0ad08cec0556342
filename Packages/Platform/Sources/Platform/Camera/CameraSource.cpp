#include "Platform/Camera/CameraSource.h"

#include "Platform/Camera/CameraModule.h"

#include <QPainter>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Platform::Camera {

std::optional<Device> System::device(const QString& id)
{
    for (const Device& device : devices())
        if (device.id == id)
            return device;
    return std::nullopt;
}

std::optional<Device> System::defaultDevice()
{
    const QList<Device> all = devices();
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

namespace {

std::atomic<System*> installed{nullptr};

class EmptySystem final : public System {
public:
    QList<Device> devices() override { return {}; }
    bool canOpen(const Device&) override { return false; }
    std::unique_ptr<Source> makeSource(const Device&) override { return nullptr; }
    std::optional<QSize> largestSize(const Device&, QSize) override { return std::nullopt; }
};

class SyntheticSource final : public Source {
public:
    ~SyntheticSource() override { close(); }

    bool open(QSize wanted, OpenFailure* failure, QString* error) override
    {
        close();
        if (wanted.isEmpty()) {
            if (failure)
                *failure = OpenFailure::failed;
            if (error)
                *error = QStringLiteral("no size");
            return false;
        }
        {
            std::lock_guard lock(m_mutex);
            m_size = wanted.boundedTo(QSize(1920, 1080));
            m_running = true;
        }
        m_thread = std::thread([this] { run(); });
        if (failure)
            *failure = OpenFailure::none;
        return true;
    }
    bool resize(QSize wanted) override
    {
        if (wanted.isEmpty())
            return false;
        std::lock_guard lock(m_mutex);
        m_size = wanted.boundedTo(QSize(1920, 1080));
        return true;
    }
    void close() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_running = false;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard lock(m_mutex);
        m_size = {};
    }
    QSize size() const override
    {
        std::lock_guard lock(m_mutex);
        return m_size;
    }

private:
    void run()
    {
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::microseconds(1000000 / 30);
        auto next = Clock::now();
        for (int number = 0;; ++number) {
            QSize size;
            {
                std::unique_lock lock(m_mutex);
                // The camera's own frame clock: a frame each 1/30 s.
                m_wake.wait_until(lock, next, [this] { return !m_running; });
                if (!m_running)
                    return;
                size = m_size;
            }
            next += period;
            if (Clock::now() > next + period)
                next = Clock::now();
            if (onFrame)
                onFrame(syntheticFrame(size, number));
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    QSize m_size;
    bool m_running = false;
    std::thread m_thread;
};

class SyntheticSystem final : public System {
public:
    QList<Device> devices() override
    {
        return {{QStringLiteral("synthetic"), QStringLiteral("Test Card"), QStringLiteral("synthetic")}};
    }
    bool canOpen(const Device& device) override { return device.id == QLatin1String("synthetic"); }
    std::unique_ptr<Source> makeSource(const Device& device) override
    {
        if (!canOpen(device))
            return nullptr;
        return std::make_unique<SyntheticSource>();
    }
    std::optional<QSize> largestSize(const Device&, QSize limit) override { return QSize(1920, 1080).boundedTo(limit); }
};

}  // namespace

QImage syntheticFrame(QSize size, int number)
{
    QImage frame(size, QImage::Format_RGB32);
    if (frame.isNull())
        return frame;
    QPainter p(&frame);
    static const QColor bars[] = {Qt::white, Qt::yellow, Qt::cyan, Qt::green, Qt::magenta, Qt::blue, Qt::black};
    const int count = int(std::size(bars));
    for (int i = 0; i < count; ++i) {
        const int x0 = size.width() * i / count;
        const int x1 = size.width() * (i + 1) / count;
        p.fillRect(QRect(x0, 0, x1 - x0, size.height()), bars[i]);
    }
    // A red left edge, so a mirrored picture shows it on the right.
    p.fillRect(QRect(0, 0, std::max(4, size.width() / 16), size.height()), QColor(255, 0, 0));
    // A disc crossing the bars once every four seconds.
    const double phase = double(number % 120) / 120;
    const double r = size.height() / 8.0;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 128, 0));
    p.drawEllipse(QPointF(r + phase * (size.width() - 2 * r), size.height() / 2.0), r, r);
    // The frame counter, large enough to read in a small bubble.
    QFont font;
    font.setPixelSize(std::max(8, size.height() / 5));
    font.setBold(true);
    p.setFont(font);
    const QRect box(0, size.height() * 2 / 3, size.width(), size.height() / 3);
    p.fillRect(box.adjusted(size.width() / 4, 0, -size.width() / 4, 0), Qt::black);
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, QString::number(number));
    return frame;
}

std::unique_ptr<System> makeSyntheticSystem()
{
    return std::make_unique<SyntheticSystem>();
}

std::unique_ptr<System> makeEmptySystem()
{
    return std::make_unique<EmptySystem>();
}

System& System::shared()
{
    if (System* system = installed.load())
        return *system;
    // The machine's cameras through the recording module, or none without it.
    static const std::unique_ptr<System> machine = [] {
        std::unique_ptr<System> v4l2 = makeModuleSystem();
        return v4l2 ? std::move(v4l2) : makeEmptySystem();
    }();
    return *machine;
}

void System::setShared(System* system)
{
    installed.store(system);
}

}  // namespace Platform::Camera
