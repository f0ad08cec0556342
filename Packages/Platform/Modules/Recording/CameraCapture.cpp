// The camera entry points of libstikto-recording.so: V4L2 capture nodes found
// through their /dev/v4l/by-id/ links, read by libavdevice's video4linux2
// input (MJPEG where the camera offers it at the size, else YUYV), decoded by
// libavcodec and turned into BGRA by libswscale on a reading thread per camera.
#include "Platform/Camera/CameraModule.h"

#include "PaddedPicture.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <mutex>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace C = Platform::Camera;

namespace {

int xioctl(int fd, unsigned long request, void* argument)
{
    int result = 0;
    do
        result = ioctl(fd, request, argument);
    while (result == -1 && errno == EINTR);
    return result;
}

// The node's card name when it is a video capture node; errno otherwise.
int queryCapture(const QString& path, QString* name)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    v4l2_capability caps{};
    int status = 0;
    if (xioctl(fd, VIDIOC_QUERYCAP, &caps) != 0) {
        status = errno;
    } else {
        const quint32 node = caps.capabilities & V4L2_CAP_DEVICE_CAPS ? caps.device_caps : caps.capabilities;
        if (!(node & V4L2_CAP_VIDEO_CAPTURE))
            status = ENODEV;
        else if (name)
            *name = QString::fromUtf8(reinterpret_cast<const char*>(caps.card),
                                      qsizetype(strnlen(reinterpret_cast<const char*>(caps.card), sizeof caps.card)));
    }
    ::close(fd);
    return status;
}

QList<C::ModuleDevice> devices()
{
    QList<C::ModuleDevice> list;
    QSet<QString> ids;
    QSet<QString> nodes;
    const auto add = [&](const QString& id, const QString& path) {
        const QString node = QFileInfo(path).canonicalFilePath();
        if (node.isEmpty() || nodes.contains(node) || ids.contains(id))
            return;
        QString name;
        if (queryCapture(node, &name) != 0)
            return;
        ids.insert(id);
        nodes.insert(node);
        list.append({id, name.isEmpty() ? id : name, node});
    };
    const QDir byId(QStringLiteral("/dev/v4l/by-id"));
    for (const QString& link : byId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        add(link, byId.filePath(link));
    const QDir dev(QStringLiteral("/dev"));
    QStringList videos = dev.entryList({QStringLiteral("video*")}, QDir::System | QDir::Files, QDir::Name);
    std::sort(videos.begin(), videos.end(),
              [](const QString& a, const QString& b) { return a.mid(5).toInt() < b.mid(5).toInt(); });
    for (const QString& video : videos)
        add(dev.filePath(video), dev.filePath(video));
    return list;
}

int probe(const QString& path)
{
    return queryCapture(path, nullptr);
}

// Sizes per pixel format the reader can decode.
QList<QSize> sizesOf(const QString& path, quint32 onlyFormat = 0)
{
    QList<QSize> sizes;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return sizes;
    for (quint32 index = 0;; ++index) {
        v4l2_fmtdesc format{};
        format.index = index;
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (xioctl(fd, VIDIOC_ENUM_FMT, &format) != 0)
            break;
        if (format.pixelformat != V4L2_PIX_FMT_MJPEG && format.pixelformat != V4L2_PIX_FMT_YUYV)
            continue;
        if (onlyFormat && format.pixelformat != onlyFormat)
            continue;
        for (quint32 n = 0;; ++n) {
            v4l2_frmsizeenum size{};
            size.index = n;
            size.pixel_format = format.pixelformat;
            if (xioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) != 0)
                break;
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                const QSize s(int(size.discrete.width), int(size.discrete.height));
                if (!sizes.contains(s))
                    sizes.append(s);
            } else {
                // A stepwise range: its largest size stands for it.
                const QSize s(int(size.stepwise.max_width), int(size.stepwise.max_height));
                if (!sizes.contains(s))
                    sizes.append(s);
                break;
            }
        }
    }
    ::close(fd);
    std::sort(sizes.begin(), sizes.end(),
              [](QSize a, QSize b) { return qint64(a.width()) * a.height() > qint64(b.width()) * b.height(); });
    return sizes;
}

QList<QSize> sizes(const QString& path)
{
    return sizesOf(path);
}

class Reader {
public:
    ~Reader()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        sws_freeContext(m_scale);
        av_frame_free(&m_frame);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_input);
    }

    bool open(const QString& path, QSize size, C::ModuleFrame frame, int* status, QString* error)
    {
        m_deliver = std::move(frame);
        static std::once_flag registered;
        std::call_once(registered, [] { avdevice_register_all(); });
        const AVInputFormat* v4l2 = av_find_input_format("video4linux2");
        if (!v4l2)
            return fail(status, error, ENOSYS, QStringLiteral("no video4linux2 input in libavdevice"));
        const int access = probe(path);
        if (access != 0)
            return fail(status, error, access,
                        QStringLiteral("cannot open ") + path + QStringLiteral(": ") +
                            QString::fromLocal8Bit(strerror(access)));
        AVDictionary* options = nullptr;
        const QByteArray videoSize = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
        av_dict_set(&options, "video_size", videoSize.constData(), 0);
        av_dict_set(&options, "framerate", "30", 0);
        // Compressed frames keep a USB camera's bandwidth low at large sizes.
        const bool mjpeg = sizesOf(path, V4L2_PIX_FMT_MJPEG).contains(size);
        av_dict_set(&options, "input_format", mjpeg ? "mjpeg" : "yuyv422", 0);
        m_input = avformat_alloc_context();
        m_input->interrupt_callback.callback = [](void* stop) -> int {
            return static_cast<std::atomic<bool>*>(stop)->load() ? 1 : 0;
        };
        m_input->interrupt_callback.opaque = &m_stop;
        const QByteArray node = QFile::encodeName(path);
        const int opened = avformat_open_input(&m_input, node.constData(), v4l2, &options);
        av_dict_free(&options);
        if (opened < 0)
            return fail(status, error, EIO, QStringLiteral("libavdevice cannot open ") + path);
        if (avformat_find_stream_info(m_input, nullptr) < 0 || m_input->nb_streams < 1)
            return fail(status, error, EIO, QStringLiteral("no video stream from ") + path);
        const AVCodecParameters* parameters = m_input->streams[0]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
        m_codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        if (!m_codec || avcodec_parameters_to_context(m_codec, parameters) < 0 ||
            avcodec_open2(m_codec, decoder, nullptr) < 0)
            return fail(status, error, EIO, QStringLiteral("no decoder for the camera's frames"));
        m_frame = av_frame_alloc();
        m_thread = std::thread([this] { run(); });
        return true;
    }

private:
    static bool fail(int* status, QString* error, int code, const QString& reason)
    {
        if (status)
            *status = code;
        if (error)
            *error = reason;
        return false;
    }

    void run()
    {
        AVPacket* packet = av_packet_alloc();
        while (!m_stop) {
            if (av_read_frame(m_input, packet) < 0)
                break;
            if (avcodec_send_packet(m_codec, packet) == 0)
                while (!m_stop && avcodec_receive_frame(m_codec, m_frame) == 0)
                    deliver();
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
    }

    void deliver()
    {
        const int w = m_frame->width, h = m_frame->height;
        if (w <= 0 || h <= 0)
            return;
        m_scale = sws_getCachedContext(m_scale, w, h, AVPixelFormat(m_frame->format), w, h, AV_PIX_FMT_BGRA, SWS_POINT,
                                       nullptr, nullptr, nullptr);
        if (!m_scale)
            return;
        if (!m_bgra.fit(w, h, 4) || !m_bgra.scaleFrom(m_scale, m_frame->data, m_frame->linesize, h))
            return;
        m_deliver(m_bgra.data(), w, h, m_bgra.stride());
    }

    C::ModuleFrame m_deliver;
    std::atomic<bool> m_stop{false};
    AVFormatContext* m_input = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    PaddedPicture::Buffer m_bgra;
    SwsContext* m_scale = nullptr;
    std::thread m_thread;
};

void* openReader(const QString& path, QSize size, C::ModuleFrame frame, int* status, QString* error)
{
    auto reader = std::make_unique<Reader>();
    if (!reader->open(path, size, std::move(frame), status, error))
        return nullptr;
    return reader.release();
}

void closeReader(void* reader)
{
    delete static_cast<Reader*>(reader);
}

const C::CameraModuleEntryPoints entryPoints{
    C::kCameraModuleVersion, devices, probe, sizes, openReader, closeReader,
};

}  // namespace

extern "C" Q_DECL_EXPORT const C::CameraModuleEntryPoints* stiktoCameraEntryPoints()
{
    return &entryPoints;
}
