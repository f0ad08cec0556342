#include "RecordingFixtures.h"

#include <QCoreApplication>
#include <QPointer>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <thread>
#include <vector>

namespace RecordingFixtures {

namespace {

constexpr int kSampleRate = 48000;
constexpr int kChunk = kSampleRate / 100;  // 10 ms
constexpr int kToneChunks = 5;             // 50 ms
constexpr int kFlashMs = 100;

}  // namespace

void makeClapper(QWidget& window, std::function<void(QPainter&)>& paint)
{
    auto* lit = new std::atomic<bool>(false);
    paint = [&window, lit](QPainter& painter) { painter.fillRect(window.rect(), lit->load() ? Qt::white : Qt::black); };
    QPointer<QWidget> target(&window);
    // The sound is written 10 ms at a time; the stream's small buffer paces the
    // loop. The flash is shown when the burst written now leaves the speaker:
    // after the stream's latency.
    std::thread([target, lit] {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kSampleRate, 2};
        pa_buffer_attr attributes{};
        attributes.maxlength = uint32_t(-1);
        attributes.tlength = uint32_t(kChunk * 2 * sizeof(float) * 2);
        attributes.prebuf = uint32_t(-1);
        attributes.minreq = uint32_t(-1);
        int error = 0;
        pa_simple* stream = pa_simple_new(nullptr, "stikto-capture-fixture", PA_STREAM_PLAYBACK, nullptr, "clapper",
                                          &spec, nullptr, &attributes, &error);
        if (!stream) {
            std::fprintf(stderr, "stikto-capture-fixture: no sound: %s\n", pa_strerror(error));
            return;
        }
        std::vector<float> chunk(size_t(kChunk) * 2);
        for (int64_t i = 0;; ++i) {
            const int phase = int(i % 100);
            for (int s = 0; s < kChunk; ++s) {
                const float v =
                    phase < kToneChunks
                        ? float(0.6 * std::sin(2 * M_PI * 1000.0 * double(phase * kChunk + s) / kSampleRate))
                        : 0.0f;
                chunk[size_t(s) * 2] = v;
                chunk[size_t(s) * 2 + 1] = v;
            }
            if (phase == 0) {
                const pa_usec_t latency = pa_simple_get_latency(stream, &error);
                QMetaObject::invokeMethod(
                    qApp,
                    [target, lit, latency] {
                        QTimer::singleShot(int(latency / 1000), qApp, [target, lit] {
                            lit->store(true);
                            if (target)
                                target->repaint();
                            QTimer::singleShot(kFlashMs, qApp, [target, lit] {
                                lit->store(false);
                                if (target)
                                    target->repaint();
                            });
                        });
                    },
                    Qt::QueuedConnection);
            }
            if (pa_simple_write(stream, chunk.data(), chunk.size() * sizeof(float), &error) < 0)
                break;
        }
        pa_simple_free(stream);
    }).detach();
}

}  // namespace RecordingFixtures
