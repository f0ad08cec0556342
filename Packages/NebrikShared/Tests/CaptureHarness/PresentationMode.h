#pragma once
// The harness's presentation modes, playing the presentation controller's part
// until there is one: `presentationToolbar` shows the toolbar
// (PresentationToolbarMode.cpp), `magnifier` runs the lens,
// `presentationFrame` shows or hides a screen's frame.
#include "NebrikShared/Capture/Annotation/UI/AnnotationTooltip.h"
#include "NebrikShared/Presentation/PresentationToolbarModel.h"
#include "NebrikShared/Presentation/UI/PresentationToolbar.h"
#include "Platform/Geometry/ScreenList.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace NebrikShared {
class PresentationFrameIndicator;
class PresentationMagnifier;
}  // namespace NebrikShared

namespace CaptureHarness {

class PresentationMode final : public QObject {
public:
    struct Host {
        std::function<void(const QString& event, QJsonObject fields)> report;
        std::function<void(const QString& id, const QString& mode, const QString& kind, QJsonObject fields)> result;
    };
    explicit PresentationMode(Host host, QObject* parent = nullptr);
    ~PresentationMode() override;

    // Each checks its options with an empty id, and starts otherwise.
    bool toolbar(const QString& id, const QVariantMap& options, QString& error);
    bool magnifier(const QString& id, const QVariantMap& options, QString& error);
    bool frame(const QString& id, const QVariantMap& options, QString& error);
    // Ends the toolbar and the lens with their results; takes the frames down.
    void stop();
    // The same without results (the harness reports `cancelled`).
    void cancel();

private:
    struct Toolbar {
        QString id;
        std::unique_ptr<NebrikShared::AnnotationTooltip> tooltip;
        std::unique_ptr<NebrikShared::PresentationToolbarModel> model;
        std::unique_ptr<NebrikShared::PresentationToolbar> toolbar;
    };
    // The `screen` option: an index into the screens, 0 when absent.
    static std::optional<int> screenOption(const QVariantMap& options, const QList<Platform::ScreenInfo>& screens,
                                           QString& error);
    // With a `closed` result unless cancelled.
    void closeToolbar();
    void stopMagnifier(bool withResult);

    Host m_host;
    std::unique_ptr<Toolbar> m_toolbar;
    QString m_magnifierId;
    std::unique_ptr<NebrikShared::PresentationMagnifier> m_magnifier;
    QHash<int, QPointer<NebrikShared::PresentationFrameIndicator>> m_frames;
};

}  // namespace CaptureHarness
