#pragma once
// Records a scroll capture for replay: each frame handed to the stitcher as a
// PNG file, and what the stitcher made of it in "meta.json", in a session
// folder of its own. Off unless NEBRIK_SCROLL_RECORD=1 is in the environment
// or the user default "NebrikScrollRecord" is on. Session folders hold screen
// contents: folders 0700, files 0600.
//
// Threads: record() returns at once; all file work runs in order on the
// recorder's own serial queue. finish() waits for it.
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

namespace Platform {
class SerialQueue;
}

namespace NebrikShared {

class ScrollSessionRecorder {
public:
    struct FrameEntry {
        int i = 0;
        // Seconds from the recorder's start to the record() call.
        double t = 0;
        QString file;
        QString kind;
        int rows = 0;
        int total = 0;
        QJsonObject toJson() const;
        static FrameEntry fromJson(const QJsonValue& value);
        bool operator==(const FrameEntry&) const = default;
    };
    struct Meta {
        int version = 1;
        // Seconds since 1970.
        double createdAt = 0;
        int frameWidth = 0;
        int frameHeight = 0;
        double scale = 0;
        QList<FrameEntry> frames;
        QJsonObject toJson() const;
        // Throws Platform::Json::DecodingError when a key is missing or of the wrong type.
        static Meta fromJson(const QJsonValue& value);
        bool operator==(const Meta&) const = default;
    };

    // A recorder in a new session folder when recording is switched on.
    static std::unique_ptr<ScrollSessionRecorder> ifEnabled();
    // A recorder writing into the folder, made (0700) with any missing parents;
    // nothing when it cannot be made.
    static std::unique_ptr<ScrollSessionRecorder> create(const QString& directory);
    // Makes a new folder "<stamp>" for the time in sessionsFolder, or
    // "<stamp>-2", "<stamp>-3" … when a capture of the same second has one.
    // Empty when none can be made.
    static QString claimSessionFolder(const QString& sessionsFolder, const QDateTime& now);
    // Where sessions go: ScrollSessions in the application support folder.
    static QString sessionsFolder();

    ~ScrollSessionRecorder();
    ScrollSessionRecorder(const ScrollSessionRecorder&) = delete;
    ScrollSessionRecorder& operator=(const ScrollSessionRecorder&) = delete;

    QString directory() const { return m_directory; }
    // kind: "first", "appended", "noChange" or "lowConfidence"; rows: those
    // appended (0 for other kinds); scale: the display's.
    void record(const QImage& frame, const QString& kind, int rows, int totalHeight, double scale);
    // Returns when every frame recorded before is written and meta.json lists them.
    void finish();

private:
    explicit ScrollSessionRecorder(QString directory);
    void writeMeta() const;

    QString m_directory;
    Meta m_meta;
    int m_index = 0;
    std::chrono::steady_clock::time_point m_started;
    // Last, so that it is destroyed first: its pending work still sees the fields.
    std::unique_ptr<Platform::SerialQueue> m_queue;
};

}  // namespace NebrikShared
