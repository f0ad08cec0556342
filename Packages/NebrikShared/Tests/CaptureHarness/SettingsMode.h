#pragma once
// The harness's settings window: the framework's shell holding the General
// and About pages, the presentation page and the translation section, opened on a section (and its
// anchor) by the `settings` mode. Changes write the settings record and the
// presentation's preferences as the program's window does.
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace NebrikCore {
struct TranslationHistoryEntry;
}

namespace CaptureHarness {

class SettingsMode final : public QObject {
public:
    struct Host {
        std::function<void(const QString& event, QJsonObject fields)> report;
        std::function<void(const QString& id, const QString& mode, const QString& kind, QJsonObject fields)> result;
        // Shows a past translation as a kept card.
        std::function<void(const NebrikCore::TranslationHistoryEntry& entry)> openCard;
    };
    explicit SettingsMode(Host host, QObject* parent = nullptr);
    ~SettingsMode() override;

    // `section` (a section's raw value), `subTab` and `anchor` (raw values):
    // shows the window there and answers with a `settings` result.
    bool settings(const QString& id, const QVariantMap& options, QString& error);

private:
    struct Window;
    Host m_host;
    std::unique_ptr<Window> m_window;
};

}  // namespace CaptureHarness
