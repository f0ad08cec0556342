#pragma once
// Reading an image on the device: its text lines and words (tesseract) and its
// QR codes (zxing-cpp). Both libraries live in a module of their own,
// libstikto-recognition.so, opened on first use, so the program does not load
// them at launch; without the module nothing is recognised and isAvailable()
// says so.
//
// Threads: recognize() and readQRCodes() block for as long as the engines work
// (a second or more for a screenful of text) and are meant for the recognition
// workers that start() runs work on. At most two recognitions run at once, each
// on one core: tesseract's own OpenMP threads are limited to one before the
// module loads, because spinning OpenMP workers on a busy machine made a page
// take a hundred times longer. Each worker keeps its initialised engines (per
// set of languages) for the next request; engines are made one at a time,
// since making one fills process-wide caches, and once made recognise in
// parallel.
//
// Images: transparency is laid over white, and an image larger than
// maxRecognitionSide on either side is scaled down first; boxes always refer to
// the image as given.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Platform::TextRecognition {

inline constexpr int maxRecognitionSide = 4096;

struct Word {
    QString text;
    QRectF box;            // in pixels of the image, origin at the top left
    float confidence = 0;  // 0 to 1
    friend bool operator==(const Word&, const Word&) = default;
};

struct Line {
    QString text;  // the words with single spaces between them
    QRectF box;
    float confidence = 0;
    QList<Word> words;
    friend bool operator==(const Line&, const Line&) = default;
};

struct QRCode {
    QString payload;
    QRectF box;
    friend bool operator==(const QRCode&, const QRCode&) = default;
};

// Set by the requester to stop a recognition early; one that stops fails.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;

struct Request {
    // tesseract data names in order of priority ("chi_sim", "eng").
    QStringList dataNames;
    // The engine's dictionaries correct what it reads; off, it reports what it sees.
    bool languageCorrection = true;
    CancelFlag cancelled;
    // QR codes are left out of the text: read as text, their modules come out
    // as lines of stray letters.
    bool skipQRCodes = true;
};

// Whether the module and its libraries load.
bool isAvailable();

// Where the language data is looked for: $TESSDATA_PREFIX when set, else the
// system's tessdata folder.
QString dataFolder();
// Data names with a file in dataFolder(), sorted.
QStringList installedDataNames();

// The languages of a request from recognition language codes: those whose data
// is installed, in order. Each missing code is logged once per process.
QStringList dataNamesFor(const QStringList& codes);

// Text lines in the engine's reading order, each with its words; lines without
// text are left out. nullopt when the recognition failed: no module, no data
// names, a null image, data the engine cannot load, or cancelled.
std::optional<QList<Line>> recognize(const QImage& image, const Request& request);

// The QR codes whose content is text, in the order found; codes holding binary
// data are left out. nullopt when the module is missing or the image is null.
std::optional<QList<QRCode>> readQRCodes(const QImage& image);

// Runs work on a recognition worker; a higher priority is taken first.
void start(std::function<void()> work, int priority = 0);

// Ends recognition for the rest of the process: nothing starts any more, work
// still queued is dropped, running recognitions are stopped and waited for, and
// the engines of the workers are freed. It runs by itself before anything
// static is destroyed: when the application's main thread leaves (returning
// from main, or exit() there), else as an exit handler later than those of the
// recognition libraries.
void endAll();

// Waits until no work is queued or running on the workers; false after the
// timeout. What the work posted to the main thread is still to be delivered.
// Tests only.
bool waitForIdleForTesting(int timeoutMs);

}  // namespace Platform::TextRecognition
