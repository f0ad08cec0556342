#include "NebrikShared/Capture/ScrollCapture/ScrollSessionRecorder.h"

#include "NebrikAnnotation/PngEncoder.h"
#include "NebrikShared/Shared/System/LogCategory.h"
#include "Platform/Concurrency/SerialQueue.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Files/AtomicFile.h"
#include "Platform/Files/StandardFolders.h"
#include "Platform/Json/JsonCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>

#include <cerrno>
#include <cmath>
#include <sys/stat.h>

namespace NebrikShared {

QJsonObject ScrollSessionRecorder::FrameEntry::toJson() const
{
    return {{"i", i},        {"t", Platform::Json::finiteNumber(t)}, {"file", file}, {"kind", kind}, {"rows", rows},
            {"total", total}};
}

ScrollSessionRecorder::FrameEntry ScrollSessionRecorder::FrameEntry::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader reader(value);
    return {int(reader.integer(u"i")), reader.number(u"t"),          reader.string(u"file"),
            reader.string(u"kind"),    int(reader.integer(u"rows")), int(reader.integer(u"total"))};
}

QJsonObject ScrollSessionRecorder::Meta::toJson() const
{
    QJsonArray entries;
    for (const FrameEntry& entry : frames)
        entries.append(entry.toJson());
    return {{"version", version},
            {"createdAt", Platform::Json::finiteNumber(createdAt)},
            {"frameWidth", frameWidth},
            {"frameHeight", frameHeight},
            {"scale", Platform::Json::finiteNumber(scale)},
            {"frames", entries}};
}

ScrollSessionRecorder::Meta ScrollSessionRecorder::Meta::fromJson(const QJsonValue& value)
{
    const Platform::Json::Reader reader(value);
    Meta meta;
    meta.version = int(reader.integer(u"version"));
    meta.createdAt = reader.number(u"createdAt");
    meta.frameWidth = int(reader.integer(u"frameWidth"));
    meta.frameHeight = int(reader.integer(u"frameHeight"));
    meta.scale = reader.number(u"scale");
    for (const QJsonValue entry : reader.array(u"frames"))
        meta.frames.append(FrameEntry::fromJson(entry));
    return meta;
}

QString ScrollSessionRecorder::sessionsFolder()
{
    const QString support = Platform::StandardFolders::applicationSupport(QStringLiteral("Nebrik"));
    return support.isEmpty() ? QString() : support + QStringLiteral("/ScrollSessions");
}

QString ScrollSessionRecorder::claimSessionFolder(const QString& sessionsFolder, const QDateTime& now)
{
    if (sessionsFolder.isEmpty() || !Platform::StandardFolders::ensurePrivateFolder(sessionsFolder))
        return {};
    const QString stamp = QLocale::c().toString(now, QStringLiteral("yyyyMMdd-HHmmss"));
    // mkdir either makes the folder or finds it taken: two captures in one
    // second never share one.
    for (int n = 1; n < 1000; ++n) {
        const QString path = sessionsFolder + '/' + stamp + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0)
            return path;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

std::unique_ptr<ScrollSessionRecorder> ScrollSessionRecorder::ifEnabled()
{
    const bool on = qgetenv("NEBRIK_SCROLL_RECORD") == "1" ||
                    Platform::UserDefaults::standard().boolValue(QStringLiteral("NebrikScrollRecord"));
    if (!on)
        return nullptr;
    const QString folder = claimSessionFolder(sessionsFolder(), QDateTime::currentDateTime());
    if (folder.isEmpty()) {
        qCWarning(lcShared).noquote() << "[Nebrik] scroll recorder: cannot create a session folder in"
                                      << sessionsFolder();
        return nullptr;
    }
    std::unique_ptr<ScrollSessionRecorder> recorder = create(folder);
    if (recorder)
        qCInfo(lcShared).noquote() << "[Nebrik] scroll session recording to" << folder;
    return recorder;
}

std::unique_ptr<ScrollSessionRecorder> ScrollSessionRecorder::create(const QString& directory)
{
    if (!Platform::StandardFolders::ensurePrivateFolder(directory)) {
        qCWarning(lcShared).noquote() << "[Nebrik] scroll recorder: cannot create" << directory << ":"
                                      << qt_error_string(errno);
        return nullptr;
    }
    return std::unique_ptr<ScrollSessionRecorder>(new ScrollSessionRecorder(directory));
}

ScrollSessionRecorder::ScrollSessionRecorder(QString directory)
    : m_directory(std::move(directory))
    , m_started(std::chrono::steady_clock::now())
    , m_queue(std::make_unique<Platform::SerialQueue>(QStringLiteral("app.nebrik.scrollcapture.recorder")))
{
    m_meta.createdAt = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

ScrollSessionRecorder::~ScrollSessionRecorder() = default;

void ScrollSessionRecorder::record(const QImage& frame, const QString& kind, int rows, int totalHeight, double scale)
{
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    m_queue->async([this, frame, kind, rows, totalHeight, scale, t] {
        if (m_meta.frameWidth == 0) {
            m_meta.frameWidth = frame.width();
            m_meta.frameHeight = frame.height();
            m_meta.scale = std::isfinite(scale) ? scale : 0;
        }
        const int i = m_index++;
        const QString file = QStringLiteral("frame-%1.png").arg(i, 6, 10, QLatin1Char('0'));
        // A frame that cannot be written is left out of the folder, never out of the capture.
        if (const std::optional<QByteArray> png = NebrikAnnotation::PngEncoder::encode(frame))
            Platform::AtomicFile::write(m_directory + '/' + file, *png, nullptr, Platform::AtomicFile::Links::replace,
                                        Platform::AtomicFile::Durability::unsynced);
        m_meta.frames.append({i, t, file, kind, rows, totalHeight});
        if (m_meta.frames.size() % 20 == 0)
            writeMeta();
    });
}

void ScrollSessionRecorder::finish()
{
    m_queue->sync([this] { writeMeta(); });
}

void ScrollSessionRecorder::writeMeta() const
{
    try {
        const QByteArray json = Platform::Json::write(m_meta.toJson(), {.pretty = true});
        Platform::AtomicFile::write(m_directory + QStringLiteral("/meta.json"), json);
    } catch (const std::exception&) {
        // Nothing the capture could do about it.
    }
}

}  // namespace NebrikShared
