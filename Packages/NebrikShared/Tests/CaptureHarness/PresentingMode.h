#pragma once
// The harness's presentation mode itself: `presentation` starts the process's
// presentation controller on the real windows (`annotating`: a bool, default
// the stored start mode), `presentationAnnotate` switches drawing as the
// annotate hot key does, and Stop() ends it. Each announcement gives a
// `presentation` line, each overlay's first frame a `shown` line, and each
// snapshot a `file` result, then tells it (snapshotWritten) before the
// toolkit takes the snapshot.
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace CaptureHarness {

class PresentingMode final : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<void(const QString& event, QJsonObject fields)> report;
        std::function<void(const QString& id, const QString& mode, const QString& kind, QJsonObject fields)> result;
        QString saveFolder;
    };
    explicit PresentingMode(Host host, QObject* parent = nullptr);

    // Each checks its options with an empty id, and starts otherwise.
    bool presentation(const QString& id, const QVariantMap& options, QString& error);
    bool annotate(const QString& id, const QVariantMap& options, QString& error);
    // Ends a running presentation with a `stopped` result.
    void stop();
    // The same without a result.
    void cancel();
    // Starts or ends a presentation asked for from elsewhere (a session's key).
    void toggle();
Q_SIGNALS:
    // Each snapshot once written (or not), with the mode's id.
    void snapshotWritten(const QString& id);

private:
    void wire();
    void announced();
    void watchFirstFrame(uint32_t window);
    void saveSnapshot(const QByteArray& png);

    Host m_host;
    bool m_wired = false;
    QString m_id;
    int m_snapshots = 0;
    // Within a start: an inactive line does not end the mode.
    bool m_starting = false;
    QSet<uint32_t> m_shown;
};

}  // namespace CaptureHarness
