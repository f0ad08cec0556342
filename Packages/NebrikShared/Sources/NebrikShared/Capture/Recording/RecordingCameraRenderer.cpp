#include "NebrikShared/Capture/Recording/RecordingCameraRenderer.h"

#include "NebrikShared/Capture/Kit/ScreenshotDiagnostics.h"
#include "NebrikShared/Capture/Recording/RecordingCameraFraming.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

RecordingCameraRenderer::RecordingCameraRenderer(Platform::Scheduler& clock, std::function<void(const QString&)> log)
    : m_clock(clock)
    , m_log(log ? std::move(log) : std::function<void(const QString&)>(&ScreenshotDiagnostics::log))
    , m_alive(std::make_shared<std::atomic<bool>>(true))
{}

RecordingCameraRenderer::~RecordingCameraRenderer()
{
    m_stopping = true;
    m_alive->store(false);
}

void RecordingCameraRenderer::update(const Parameters& parameters)
{
    bool holding = false;
    {
        std::lock_guard lock(m_mutex);
        m_parameters = parameters;
        holding = m_holdDeadline.has_value();
    }
    if (holding)
        m_queue.async([this] { redrawHeldFrame(); });
}

RecordingCameraRenderer::Parameters RecordingCameraRenderer::parameters() const
{
    std::lock_guard lock(m_mutex);
    return m_parameters;
}

void RecordingCameraRenderer::beginHold(double timeout)
{
    {
        std::lock_guard lock(m_mutex);
        m_holdDeadline = m_clock.uptime() + timeout;
        m_holdTimeout = timeout;
    }
    m_queue.async([this, timeout] {
        m_holdReference = meanLuminance(m_lastImage).value_or(0);
        m_log(QStringLiteral("camera hold: begin (") + QString::number(timeout, 'g', QLocale::FloatingPointShortest) +
              QStringLiteral("s budget)"));
    });
}

bool RecordingCameraRenderer::isHolding() const
{
    std::lock_guard lock(m_mutex);
    return m_holdDeadline.has_value();
}

void RecordingCameraRenderer::releaseHeldFrame()
{
    m_queue.async([this] {
        m_heldSource = QImage();
        m_lastImage = QImage();
    });
}

void RecordingCameraRenderer::submit(QImage frame)
{
    // A frame already waiting makes this one late: the bubble shows the
    // newest picture it can, never a backlog.
    if (m_stopping || m_framePending.exchange(true))
        return;
    m_queue.async([this, frame = std::move(frame)] {
        m_framePending = false;
        handleFrame(frame);
    });
}

void RecordingCameraRenderer::drain()
{
    m_queue.sync([] {});
}

QSize RecordingCameraRenderer::sourceSize() const
{
    std::lock_guard lock(m_mutex);
    return m_sourceSize;
}

void RecordingCameraRenderer::handleFrame(const QImage& frame)
{
    const double now = m_clock.uptime();
    if (now - m_lastFrameTime < minimumInterval)
        return;
    if (frame.isNull())
        return;
    std::optional<double> deadline;
    double timeout = 0;
    {
        std::lock_guard lock(m_mutex);
        deadline = m_holdDeadline;
        timeout = m_holdTimeout;
    }
    if (deadline) {
        const std::optional<float> lum = meanLuminance(frame);
        ++m_heldFrames;
        const float ref = m_holdReference.value_or(0);
        const bool timedOut = now >= *deadline;
        if (lum && !timedOut && *lum <= std::max(ref * 0.5f, 0.02f))
            return;
        m_log(QString::asprintf("camera hold: released after %d frames, %.0fms, lum %.3f vs ref %.3f", m_heldFrames,
                                (now - *deadline + timeout) * 1000, double(lum.value_or(-1)), double(ref)) +
              (timedOut ? QStringLiteral(" (TIMEOUT)") : QString()));
        {
            std::lock_guard lock(m_mutex);
            m_holdDeadline.reset();
        }
        m_holdReference.reset();
        m_heldFrames = 0;
    }
    if (m_lastFrameTime > 0 && now - m_lastFrameTime > gapThreshold)
        m_log(QString::asprintf("camera frames: %.0fms gap", (now - m_lastFrameTime) * 1000));
    m_lastFrameTime = now;
    {
        std::lock_guard lock(m_mutex);
        m_sourceSize = frame.size();
    }
    if (!render(frame, parameters(), m_output))
        return;
    m_lastImage = m_output;
    m_heldSource = frame;
    deliver(m_output);
}

void RecordingCameraRenderer::redrawHeldFrame()
{
    if (!isHolding() || m_heldSource.isNull())
        return;
    if (!render(m_heldSource, parameters(), m_output))
        return;
    m_lastImage = m_output;
    deliver(m_output);
}

void RecordingCameraRenderer::deliver(const QImage& image)
{
    Platform::MainThread::post([this, alive = m_alive, image] {
        if (alive->load() && onFrame)
            onFrame(image);
    });
}

bool RecordingCameraRenderer::render(const QImage& source, const Parameters& parameters, QImage& into)
{
    if (source.isNull() || parameters.targetPixelSize.isEmpty())
        return false;
    const QImage bgra = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                            ? source
                            : source.convertToFormat(QImage::Format_RGB32);
    const QSizeF size(bgra.width(), bgra.height());
    // The crop is in y-up pixels; rows run top down.
    const QRectF crop = RecordingCameraFraming::cropRect(size, parameters.aspect, parameters.zoom, parameters.pan);
    if (crop.width() <= 1 || crop.height() <= 1)
        return false;
    const double top = size.height() - crop.bottom();
    const int tw = parameters.targetPixelSize.width();
    const int th = parameters.targetPixelSize.height();
    if (into.size() != parameters.targetPixelSize || into.format() != QImage::Format_RGB32)
        into = QImage(parameters.targetPixelSize, QImage::Format_RGB32);
    if (into.isNull())
        return false;

    // Bilinear sampling with 8-bit weights: one column table, then one pass
    // per output row, mirrored by reading the columns from the right.
    thread_local std::vector<int> x0, x1, wx;
    x0.resize(size_t(tw));
    x1.resize(size_t(tw));
    wx.resize(size_t(tw));
    const double sx = crop.width() / tw;
    const double sy = crop.height() / th;
    const int maxX = bgra.width() - 1;
    const int maxY = bgra.height() - 1;
    for (int x = 0; x < tw; ++x) {
        const int column = parameters.mirrored ? tw - 1 - x : x;
        const double fx = std::clamp(crop.left() + (column + 0.5) * sx - 0.5, 0.0, double(maxX));
        const int ix = int(fx);
        x0[size_t(x)] = ix;
        x1[size_t(x)] = std::min(ix + 1, maxX);
        wx[size_t(x)] = int((fx - ix) * 256);
    }
    for (int y = 0; y < th; ++y) {
        const double fy = std::clamp(top + (y + 0.5) * sy - 0.5, 0.0, double(maxY));
        const int iy = int(fy);
        const int wy = int((fy - iy) * 256);
        const auto* r0 = reinterpret_cast<const quint32*>(bgra.constScanLine(iy));
        const auto* r1 = reinterpret_cast<const quint32*>(bgra.constScanLine(std::min(iy + 1, maxY)));
        auto* out = reinterpret_cast<quint32*>(into.scanLine(y));
        for (int x = 0; x < tw; ++x) {
            const quint32 a = r0[x0[size_t(x)]], b = r0[x1[size_t(x)]];
            const quint32 c = r1[x0[size_t(x)]], d = r1[x1[size_t(x)]];
            const int w = wx[size_t(x)];
            // Two channels at a time in one 32-bit word (red and blue, then green).
            const auto mix = [](quint32 p, quint32 q, int weight) {
                const quint32 keep = quint32(256 - weight), take = quint32(weight);
                const quint32 rb = ((p & 0xff00ff) * keep + (q & 0xff00ff) * take) >> 8;
                const quint32 g = ((p & 0x00ff00) * keep + (q & 0x00ff00) * take) >> 8;
                return (rb & 0xff00ff) | (g & 0x00ff00);
            };
            out[x] = 0xff000000u | mix(mix(a, b, w), mix(c, d, w), wy);
        }
    }
    return true;
}

std::optional<float> RecordingCameraRenderer::meanLuminance(const QImage& image)
{
    if (image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const QImage bgra = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_RGB32);
    // Every other pixel of every other row: the mean of a camera picture
    // does not need more.
    const int step = bgra.width() * bgra.height() > 4096 ? 2 : 1;
    quint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = 0; y < bgra.height(); y += step) {
        const auto* row = reinterpret_cast<const quint32*>(bgra.constScanLine(y));
        for (int x = 0; x < bgra.width(); x += step) {
            r += (row[x] >> 16) & 0xff;
            g += (row[x] >> 8) & 0xff;
            b += row[x] & 0xff;
            ++n;
        }
    }
    return float((0.299 * double(r) + 0.587 * double(g) + 0.114 * double(b)) / double(n) / 255.0);
}

}  // namespace NebrikShared
