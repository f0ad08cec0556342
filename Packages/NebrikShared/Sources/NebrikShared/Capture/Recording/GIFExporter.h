#pragma once
// A finished recording movie as an animated GIF (or APNG): the movie's own
// frames picked at a lower frame rate, each shown until the next one, scaled
// down to a maximum width, every GIF frame dithered onto one palette built
// from a few frames of the whole movie, looping forever.
//
// The file is written under a fresh hidden name in the target folder and then
// moved onto its name without replacing anything ("<stem> (2).gif" when the
// name is taken); a failed export removes what it wrote.
#include <QList>
#include <QString>
#include <exception>
#include <functional>
#include <sys/types.h>

namespace NebrikShared {

namespace GIFExporter {

enum class Container { gif, apng };

struct Settings {
    // A frame is skipped when it starts less than 1/fps (less 1 ms) after the
    // previously kept one; the last frame lasts 1/fps. 0 keeps the first only.
    int fps = 10;
    // Wider frames are scaled down to this width, the height in proportion.
    double maxWidthPixels = 1000;
    // One shared palette for the whole animation (GIF only).
    bool highQualityPalette = true;
    Container container = Container::gif;
};

class ExportError : public std::exception {
public:
    enum class Kind { unreadableMovie, encodeFailed };
    // `detail` goes to the log; the description stays the fixed text.
    explicit ExportError(Kind kind, QString detail = {}) : m_kind(kind), m_detail(std::move(detail)) {}
    Kind kind() const { return m_kind; }
    const QString& detail() const { return m_detail; }
    QString description() const
    {
        return m_kind == Kind::unreadableMovie ? QStringLiteral("Could not read the recorded movie")
                                               : QStringLiteral("GIF encoding failed");
    }
    const char* what() const noexcept override
    {
        return m_kind == Kind::unreadableMovie ? "Could not read the recorded movie" : "GIF encoding failed";
    }

private:
    Kind m_kind;
    QString m_detail;
};

// The indices of the kept frames among ascending frame times (seconds).
QList<int> keptIndices(const QList<double>& times, int fps);
// One delay per kept frame: the gap to the next one, the fallback for the
// last; each kept between 0.02 and 10 seconds.
QList<double> frameDelays(const QList<double>& times, double fallback);
// Which of `keptCount` kept frames the shared palette is built from: the
// first, the last and up to three evenly spaced between them.
QList<int> paletteFrameIndices(int keptCount);

struct Exported {
    QString path;
    int frames = 0;
};

// Blocking: run it off the main thread. `progress` gets the fraction of
// frames written, on the export's thread, ending with 1. Throws ExportError;
// the file is then not there.
Exported exportMovie(const QString& movie, const QString& folder, const QString& name, const Settings& settings,
                     const std::function<void(double)>& progress, mode_t mode);

}  // namespace GIFExporter

}  // namespace NebrikShared
