// The harness's presentation modes (PresentationMode.h), after every other mode.
#include "CaptureHarness.h"
#include "PresentationMode.h"

namespace CaptureHarness {

void Harness::setUpPresentation()
{
    m_presentation =
        new PresentationMode({[this](const QString& event, QJsonObject fields) { report(event, std::move(fields)); },
                              [this](const QString& id, const QString& mode, const QString& kind, QJsonObject fields) {
                                  m_running.remove(id);
                                  if (!isCancelled(id))
                                      result(id, mode, kind, std::move(fields));
                              }},
                             this);
    const auto add = [this](const QString& name,
                            bool (PresentationMode::*mode)(const QString&, const QVariantMap&, QString&)) {
        m_modeOrder.append(name);
        m_modes.insert(name, [this, mode](const QString& id, const QVariantMap& options, QString& error) {
            return (m_presentation->*mode)(id, options, error);
        });
    };
    add(QStringLiteral("presentationToolbar"), &PresentationMode::toolbar);
    add(QStringLiteral("magnifier"), &PresentationMode::magnifier);
    add(QStringLiteral("presentationFrame"), &PresentationMode::frame);
}

}  // namespace CaptureHarness
