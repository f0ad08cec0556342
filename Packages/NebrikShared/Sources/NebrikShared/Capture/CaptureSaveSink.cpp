#include "NebrikShared/Capture/CaptureSaveSink.h"

#include "NebrikShared/Capture/CaptureOutputPolicy.h"
#include "NebrikShared/Shared/System/BuildTarget.h"
#include "Platform/Concurrency/InFlightWork.h"
#include "Platform/Concurrency/MainThread.h"

#include <QDateTime>
#include <QPointer>
#include <QThreadPool>

namespace NebrikShared {

CaptureSaveSink::CaptureSaveSink(Platform::Pasteboard& pasteboard, Platform::UserDefaults& defaults, QObject* parent)
    : QObject(parent), m_pasteboard(pasteboard), m_defaults(defaults)
{}

void CaptureSaveSink::setHandling(Handling handling)
{
    m_handling = std::move(handling);
}

void CaptureSaveSink::deliver(const QByteArray& png, bool copyToClipboard)
{
    deliverPicture(png, copyToClipboard, m_handling.save, m_handling.sourceRect);
}

void CaptureSaveSink::deliverFile(const QString& path)
{
    deliverRecording(path, m_handling.sourceRect);
}

void CaptureSaveSink::deliverPicture(const QByteArray& png, bool copy, bool save, std::optional<QRectF> sourceRect,
                                     std::function<void(const CaptureDelivery&)> done)
{
    const quint64 number = ++m_lastNumber;
    const bool copied = copy && writePNGToPasteboard(png, m_pasteboard);
    const QPointer<CaptureSaveSink> self(this);
    // A quit waits for the picture to be on disk and announced.
    const auto finish =
        [self, png, copied, sourceRect, number, done = std::move(done),
         hold = Platform::InFlightWork::begin(QStringLiteral("screenshot save"))](std::optional<QString> path) {
            if (self)
                self->announce(CaptureDelivery{CaptureDelivery::Image{png}, std::move(path), copied, sourceRect},
                               number, done);
        };
    if (!save) {
        Platform::MainThread::post([finish] { finish(std::nullopt); });
        return;
    }
    // Named by when it was delivered, for the product running now.
    const QDateTime at = QDateTime::currentDateTime();
    const BuildTarget target = BuildTarget::current();
    Platform::UserDefaults* defaults = &m_defaults;
    QThreadPool::globalInstance()->start([png, at, target, defaults, finish] {
        std::optional<QString> path = CaptureOutputPolicy::writePNGToDisk(png, at, target, *defaults);
        Platform::MainThread::post([finish, path] { finish(path); });
    });
}

void CaptureSaveSink::deliverRecording(const QString& path, std::optional<QRectF> sourceRect,
                                       std::function<void(const CaptureDelivery&)> done)
{
    const quint64 number = ++m_lastNumber;
    const QPointer<CaptureSaveSink> self(this);
    Platform::MainThread::post([self, path, sourceRect, number, done = std::move(done),
                                hold = Platform::InFlightWork::begin(QStringLiteral("recording announcement"))] {
        if (self)
            self->announce(CaptureDelivery{CaptureDelivery::Media{path}, path, false, sourceRect}, number, done);
    });
}

void CaptureSaveSink::announce(const CaptureDelivery& delivery, quint64 number,
                               const std::function<void(const CaptureDelivery&)>& done)
{
    if (done)
        done(delivery);
    Q_EMIT delivered(delivery, number);
    if (onDelivered)
        onDelivered(delivery);
}

}  // namespace NebrikShared
