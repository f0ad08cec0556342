#include "Platform/Camera/CameraModule.h"

#include "Platform/Camera/CameraSource.h"
#include "Platform/Recording/RecordingModule.h"
#include "Platform/System/LoadableModule.h"

#include <cerrno>
#include <cstring>
#include <mutex>

namespace Platform::Camera {

namespace {

const CameraModuleEntryPoints* entryPoints()
{
    static const CameraModuleEntryPoints* const points =
        LoadableModule::entryPointTable<CameraModuleEntryPoints>(Recording::kModuleBaseName, kCameraEntryPointsSymbol,
                                                                 kCameraModuleVersion, "cameras");
    return points;
}

// The supported size nearest the wanted one: the largest up to it, else the
// smallest above it; the wanted size itself when the node lists none.
QSize nearest(const QList<QSize>& sizes, QSize wanted)
{
    QSize best;
    for (const QSize& size : sizes)
        if (size.width() <= wanted.width() && size.height() <= wanted.height() &&
            qint64(size.width()) * size.height() > qint64(best.width()) * best.height())
            best = size;
    if (best.isValid() && !best.isEmpty())
        return best;
    for (const QSize& size : sizes)
        if (best.isEmpty() || qint64(size.width()) * size.height() < qint64(best.width()) * best.height())
            best = size;
    return best.isEmpty() ? wanted : best;
}

class ModuleSource final : public Source {
public:
    ModuleSource(const CameraModuleEntryPoints* points, QString path) : m_points(points), m_path(std::move(path)) {}
    ~ModuleSource() override { close(); }

    bool open(QSize wanted, OpenFailure* failure, QString* error) override
    {
        close();
        const QSize size = nearest(m_points->sizes(m_path), wanted);
        int status = 0;
        QString reason;
        void* reader = m_points->open(
            m_path, size,
            [this](const uint8_t* bgra, int width, int height, int stride) {
                QImage frame(width, height, QImage::Format_RGB32);
                for (int y = 0; y < height; ++y)
                    std::memcpy(frame.scanLine(y), bgra + qsizetype(y) * stride, size_t(width) * 4);
                if (onFrame)
                    onFrame(std::move(frame));
            },
            &status, &reason);
        if (!reader) {
            if (failure)
                *failure = status == EACCES || status == EPERM    ? OpenFailure::refused
                           : status == ENOENT || status == ENODEV ? OpenFailure::missing
                                                                  : OpenFailure::failed;
            if (error)
                *error = reason;
            return false;
        }
        if (failure)
            *failure = OpenFailure::none;
        std::lock_guard lock(m_mutex);
        m_reader = reader;
        m_size = size;
        return true;
    }
    bool resize(QSize wanted) override
    {
        OpenFailure failure = OpenFailure::none;
        return open(wanted, &failure, nullptr);
    }
    void close() override
    {
        void* reader = nullptr;
        {
            std::lock_guard lock(m_mutex);
            std::swap(reader, m_reader);
            m_size = {};
        }
        if (reader)
            m_points->close(reader);
    }
    QSize size() const override
    {
        std::lock_guard lock(m_mutex);
        return m_size;
    }

private:
    const CameraModuleEntryPoints* m_points;
    QString m_path;
    mutable std::mutex m_mutex;
    void* m_reader = nullptr;
    QSize m_size;
};

class ModuleSystem final : public System {
public:
    explicit ModuleSystem(const CameraModuleEntryPoints* points) : m_points(points) {}
    QList<Device> devices() override
    {
        QList<Device> list;
        for (const ModuleDevice& device : m_points->devices())
            list.append({device.id, device.name, device.path});
        return list;
    }
    bool canOpen(const Device& device) override { return m_points->probe(device.path) == 0; }
    std::unique_ptr<Source> makeSource(const Device& device) override
    {
        return std::make_unique<ModuleSource>(m_points, device.path);
    }
    std::optional<QSize> largestSize(const Device& device, QSize limit) override
    {
        QSize best;
        for (const QSize& size : m_points->sizes(device.path))
            if (size.width() <= limit.width() && size.height() <= limit.height() &&
                qint64(size.width()) * size.height() > qint64(best.width()) * best.height())
                best = size;
        if (best.isEmpty())
            return std::nullopt;
        return best;
    }

private:
    const CameraModuleEntryPoints* m_points;
};

}  // namespace

std::unique_ptr<System> makeModuleSystem()
{
    const CameraModuleEntryPoints* points = entryPoints();
    if (!points)
        return nullptr;
    return std::make_unique<ModuleSystem>(points);
}

}  // namespace Platform::Camera
