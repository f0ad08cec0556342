#include "SoundSources.h"

#include <ctime>
#include <pulse/pulseaudio.h>

namespace SoundSources {

namespace {

struct Listing {
    QList<QPair<QString, QString>> found;
    bool done = false;
    bool failed = false;
};

double seconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void onSource(pa_context*, const pa_source_info* info, int eol, void* userdata)
{
    auto* listing = static_cast<Listing*>(userdata);
    if (eol < 0) {
        listing->failed = true;
        return;
    }
    if (eol > 0) {
        listing->done = true;
        return;
    }
    // A monitor records what a sink plays, not a microphone.
    if (info->monitor_of_sink != PA_INVALID_INDEX)
        return;
    const QString name = QString::fromUtf8(info->name);
    const QString description = info->description ? QString::fromUtf8(info->description) : name;
    listing->found.append({name, description.isEmpty() ? name : description});
}

}  // namespace

QList<QPair<QString, QString>> microphones(QString* error)
{
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Stikto settings");
    Listing listing;
    pa_operation* operation = nullptr;
    QString reason;
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        reason = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
    } else {
        const double deadline = seconds() + 2.0;
        while (!listing.done && !listing.failed) {
            if (seconds() > deadline) {
                reason = QStringLiteral("the sound server did not answer");
                break;
            }
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
                reason = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
                break;
            }
            if (state == PA_CONTEXT_READY && !operation)
                operation = pa_context_get_source_info_list(context, onSource, &listing);
            if (pa_mainloop_prepare(loop, 100'000) < 0 || pa_mainloop_poll(loop) < 0 ||
                pa_mainloop_dispatch(loop) < 0) {
                reason = QStringLiteral("the sound server's loop failed");
                break;
            }
        }
        if (listing.failed)
            reason = QString::fromUtf8(pa_strerror(pa_context_errno(context)));
    }
    if (operation)
        pa_operation_unref(operation);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return {};
    }
    return listing.found;
}

}  // namespace SoundSources
