#include "NebrikShared/Capture/Annotation/Editor/AnnotationRecognitionRun.h"

#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"

#include <utility>

namespace NebrikShared {

AnnotationRecognitionRun::AnnotationRecognitionRun(Platform::Scheduler& scheduler, QString providerID,
                                                   std::function<void(AnnotationEditorField)> announce)
    : m_scheduler(scheduler), m_announce(std::move(announce)), m_providerID(std::move(providerID))
{}

AnnotationRecognitionRun::~AnnotationRecognitionRun()
{
    // A run still going ends on its own and says it was dropped.
    m_ticker.cancel();
    heldCheck.cancel();
}

QString AnnotationRecognitionRun::unavailableReasonKey() const
{
    return m_services.unavailableReasonKey ? m_services.unavailableReasonKey()
                                           : QStringLiteral("translate.unavailable.needsOS15");
}

std::shared_ptr<std::stop_source> AnnotationRecognitionRun::begin(DiagnosticsRun run)
{
    m_stop = std::make_shared<std::stop_source>();
    m_run = std::move(run);
    return m_stop;
}

void AnnotationRecognitionRun::finish()
{
    m_stop.reset();
    m_run.reset();
}

void AnnotationRecognitionRun::cancel()
{
    if (m_stop) {
        m_stop->request_stop();
        if (m_run)
            m_run->end(QStringLiteral("cancelled"));
    }
    finish();
    if (m_held) {
        m_held.reset();
        if (m_heldRun)
            m_heldRun->end(QStringLiteral("finished but dropped (editor closed or superseded)"));
        m_heldRun.reset();
        heldCheck.cancel();
    }
}

void AnnotationRecognitionRun::startTicker()
{
    setElapsedSeconds(0);
    m_ticker.cancel();
    scheduleTick();
}

void AnnotationRecognitionRun::scheduleTick()
{
    m_ticker = m_scheduler.after(tickInterval, [this] {
        if (std::holds_alternative<TranslateRunning>(m_translateState))
            setElapsedSeconds(m_elapsedSeconds + 1);
        scheduleTick();
    });
}

void AnnotationRecognitionRun::stopTicker()
{
    m_ticker.cancel();
    m_ticker = {};
}

void AnnotationRecognitionRun::hold(Output output, DiagnosticsRun run)
{
    m_held = std::move(output);
    m_heldRun = std::move(run);
}

std::pair<AnnotationRecognitionRun::Output, AnnotationRecognitionRun::DiagnosticsRun>
AnnotationRecognitionRun::takeHeld()
{
    std::pair<Output, DiagnosticsRun> taken{std::move(*m_held), std::move(m_heldRun)};
    m_held.reset();
    m_heldRun.reset();
    return taken;
}

}  // namespace NebrikShared
