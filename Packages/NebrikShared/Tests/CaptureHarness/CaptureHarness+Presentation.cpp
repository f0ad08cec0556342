// The harness's presentation modes (PresentationMode.h), after every other mode.
#include "CaptureHarness.h"
#include "PresentationMode.h"
#include "PresentingMode.h"
#include "SettingsMode.h"
#include "TranslateCardMode.h"

#include "NebrikCore/Translation/TranslationHistoryEntry.h"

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

    m_presenting =
        new PresentingMode({[this](const QString& event, QJsonObject fields) { report(event, std::move(fields)); },
                            [this](const QString& id, const QString& mode, const QString& kind, QJsonObject fields) {
                                m_running.remove(id);
                                if (!isCancelled(id))
                                    result(id, mode, kind, std::move(fields));
                            },
                            m_saveFolder},
                           this);
    const auto addPresenting = [this](const QString& name,
                                      bool (PresentingMode::*mode)(const QString&, const QVariantMap&, QString&)) {
        m_modeOrder.append(name);
        m_modes.insert(name, [this, mode](const QString& id, const QVariantMap& options, QString& error) {
            return (m_presenting->*mode)(id, options, error);
        });
    };
    addPresenting(QStringLiteral("presentation"), &PresentingMode::presentation);
    addPresenting(QStringLiteral("presentationAnnotate"), &PresentingMode::annotate);

    auto* settings =
        new SettingsMode({[this](const QString& event, QJsonObject fields) { report(event, std::move(fields)); },
                          [this](const QString& id, const QString& mode, const QString& kind, QJsonObject fields) {
                              m_running.remove(id);
                              if (!isCancelled(id))
                                  result(id, mode, kind, std::move(fields));
                          },
                          [this](const NebrikCore::TranslationHistoryEntry& entry) {
                              const bool opened = TranslateCardMode::reopen(*this, entry);
                              report(QStringLiteral("translationHistory"),
                                     {{QStringLiteral("what"), QStringLiteral("openCard")},
                                      {QStringLiteral("id"), entry.id},
                                      {QStringLiteral("opened"), opened}});
                          }},
                         this);
    m_modeOrder.append(QStringLiteral("settings"));
    m_modes.insert(QStringLiteral("settings"),
                   [settings](const QString& id, const QVariantMap& options, QString& error) {
                       return settings->settings(id, options, error);
                   });
}

}  // namespace CaptureHarness
