#pragma once
// The heavy content libraries, each behind an interface whose implementation
// lives in a module of its own (libstikto-pdf.so over QtPdf, libstikto-media.so
// over QtMultimedia, libstikto-web.so over QtWebEngine). A module is opened by
// the first sticker that needs it, never at launch, so an empty board or a board
// of images and notes maps none of these libraries.
//
// A sticker made before its module is loaded shows a card in its content's
// place and asks whenLoaded(), so that a board of heavy stickers comes back at
// once and the modules load while the event loop runs.
//
// Each accessor answers the module's single instance, or nullptr when the module
// or its library is missing; the caller then shows what a failed load shows.
// The accessors may be called from any thread (each module is opened once, under
// the guard of a function-local static). The modules' calls are main thread only,
// as they create widgets, except where a call says otherwise.
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace Platform {

// Pages of a PDF file.
class PdfModule {
public:
    virtual ~PdfModule() = default;
    // A scroll area showing every page of the file in one continuous vertical
    // column, each page scaled to the view's width, on a clear background. A file
    // that cannot be opened gives the same view without a document.
    virtual QWidget* createView(const QString& path, QWidget* parent) = 0;
    // The first page's size in points; none when the file has no readable page.
    // Any thread: it reads a document of its own (Platform::PdfPages checks the
    // file first).
    virtual std::optional<QSizeF> firstPageSize(const QString& path) = 0;
    // The number of pages a view made by createView shows; 0 without a document.
    virtual int pageCount(QWidget* view) const = 0;
    // The first page rendered to fit inside maxPixel × maxPixel with its aspect
    // ratio kept, on white. A null image on any failure: not a PDF, a
    // password-protected or broken document, no pages. The path is opened as
    // given: callers pass one that names a checked regular file
    // (Platform::PdfPages::firstPage). Any thread: it makes no widget and reads a
    // document of its own.
    virtual QImage firstPage(const QString& path, int maxPixel) = 0;
};

// One media file played by the platform's player. All calls and callbacks on the
// main thread.
class MediaEngine {
public:
    virtual ~MediaEngine() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool isRunning() const = 0;
    virtual void setMuted(bool muted) = 0;
    // Seeks exactly; `completion` runs once the player has taken the new
    // position (also when it could not).
    virtual void seek(double seconds, std::function<void()> completion) = 0;
    // Seconds; the duration is 0 while not yet known.
    virtual double duration() const = 0;
    virtual double position() const = 0;
    // Whether a file is loaded (not whether it could be read).
    virtual bool hasItem() const = 0;

    // The end of a non-looping file.
    std::function<void()> onEnd;
    // The file cannot be read or decoded.
    std::function<void()> onFailure;
    // The duration became known or changed.
    std::function<void()> onDurationChanged;
    // Every new video frame, upright, in its own pixel size.
    std::function<void(const QImage&)> onVideoFrame;
};

class MediaModule {
public:
    virtual ~MediaModule() = default;
    // A player for the file, paused at its start; a looping one starts again at
    // its end and never reports onEnd.
    virtual std::unique_ptr<MediaEngine> createEngine(const QUrl& url, bool loops, bool muted) = 0;
};

// Web pages.
class WebModule {
public:
    virtual ~WebModule() = default;
    // A web view loading the http or https URL in an off-the-record profile that
    // stores nothing on disk, grants no permission, downloads nothing, opens no
    // window and follows no link to another scheme.
    virtual QWidget* createLinkView(const QUrl& url, QWidget* parent) = 0;
    // A web view showing one local HTML file without scripts, which reads no
    // other local file and loads nothing from the network.
    virtual QWidget* createLocalDocumentView(const QString& path, QWidget* parent) = 0;
    // The address the view shows now (for tests and the browse state).
    virtual QUrl currentUrl(QWidget* view) const = 0;
};

namespace HeavyModules {

PdfModule* pdf();
MediaModule* media();
WebModule* web();

// Maps the module named `baseName` and its libraries (the slow part of a first
// use) on a worker thread, then runs `ready` on the main thread, where the
// accessor above is then quick. `ready` runs also when the module is missing
// (the accessor then answers nullptr), and not at all once `context` is gone.
// Main thread only.
void whenLoaded(const char* baseName, QObject* context, std::function<void()> ready);

// While held (main thread only), whenLoaded() only queues its requests; the
// release starts them. A program holds it while it starts, so that mapping a
// module's libraries (which holds the dynamic loader's lock, which the main
// thread's own library loads then wait on) does not delay its tray icon and
// the restoring of its other stickers. Holds nest.
void holdLoading();
void releaseLoading();

// File names of the modules and the one symbol each exports: a function
// without arguments answering the module's instance.
inline constexpr char kPdfModule[] = "stikto-pdf";
inline constexpr char kMediaModule[] = "stikto-media";
inline constexpr char kWebModule[] = "stikto-web";
inline constexpr char kInstanceSymbol[] = "stiktoModuleInstance";

}  // namespace HeavyModules

}  // namespace Platform
