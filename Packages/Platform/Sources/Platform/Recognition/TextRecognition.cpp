#include "Platform/Recognition/TextRecognition.h"

#include "Platform/Recognition/RecognitionLanguages.h"
#include "Platform/Recognition/RecognitionModule.h"
#include "Platform/System/LoadableModule.h"
#include "Platform/System/LogCategory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPainter>
#include <QRunnable>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace Platform::TextRecognition {

namespace {

// Engines kept by an idle worker are freed when its thread ends after this long.
constexpr int kWorkerExpiryMs = 60000;
constexpr int kMaxConcurrentRecognitions = 2;
// How long the end of the process waits for a recognition to notice it was
// stopped (or for an engine to finish loading its data).
constexpr int kEndTimeoutMs = 30000;
// Engines still held by threads that are alive but idle (they free theirs as
// they end) are no recognition in progress: the program's end waits for them
// only briefly rather than keeping the person waiting at quit.
constexpr int kEngineFreeTimeoutMs = 2000;

void endAtExit();

// The module's entry points once loaded; nullptr before, or without the module.
std::atomic<const ModuleEntryPoints*> g_loaded{nullptr};

const ModuleEntryPoints* entryPoints()
{
    static const ModuleEntryPoints* const points = [] {
        // libgomp reads its limit once, when tesseract pulls it in with the module.
        // Without it every recognition starts a team of spinning threads that, on a
        // busy machine, fight each other and the rest of the program for the cores.
        ::setenv("OMP_THREAD_LIMIT", "1", 1);
        const ModuleEntryPoints* found =
            LoadableModule::entryPointTable<ModuleEntryPoints>(kModuleBaseName, kEntryPointsSymbol, kModuleVersion,
                                                               "text recognition");
        g_loaded.store(found);
        // Exit handlers run in the reverse order of their registration: this one
        // comes before the libraries' own static objects are destroyed.
        if (found)
            std::atexit(&endAtExit);
        return found;
    }();
    return points;
}

// The recognitions of the process, and whether it is ending. Never destroyed:
// threads that call in while the process exits still find it.
struct Lifetime {
    std::mutex mutex;
    std::condition_variable idle;
    // Calls inside recognize() and readQRCodes(), workers' and others'.
    int running = 0;
    bool ending = false;
    QThreadPool* pool = nullptr;
};

Lifetime& lifetime()
{
    static auto* const state = new Lifetime;
    return *state;
}

std::atomic<bool> g_stopping{false};

// One recognition call for as long as it runs; refused once the process ends.
class Running {
public:
    Running()
    {
        Lifetime& state = lifetime();
        const std::lock_guard lock(state.mutex);
        m_admitted = !state.ending;
        if (m_admitted)
            ++state.running;
    }
    ~Running()
    {
        if (!m_admitted)
            return;
        Lifetime& state = lifetime();
        const std::lock_guard lock(state.mutex);
        --state.running;
        state.idle.notify_all();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    explicit operator bool() const { return m_admitted; }

private:
    bool m_admitted = false;
};

// The workers, made with the first work; the caller holds the lifetime's lock.
// Never destroyed: ending the process stops and joins them first.
QThreadPool& workers(Lifetime& state)
{
    if (!state.pool) {
        state.pool = new QThreadPool;
        state.pool->setMaxThreadCount(kMaxConcurrentRecognitions);
        state.pool->setExpiryTimeout(kWorkerExpiryMs);
        state.pool->setObjectName(QStringLiteral("text recognition"));
        std::atexit(&endAtExit);
    }
    return *state.pool;
}

void endAtExit()
{
    endAll();
}

// Ends recognitions when the thread it lives on ends. On the application's
// main thread that is before any exit handler runs (the objects of the thread
// that exits go before static ones), so recognitions end while tesseract's own
// static objects, some made only by its first engine, still exist.
struct EndWithThread {
    ~EndWithThread() { endAll(); }
};

// Armed on the main thread as the application is made.
void endWithMainThread()
{
    thread_local EndWithThread guard;
    (void)guard;
}

bool shouldStop(const void* context)
{
    const auto* request = static_cast<const Request*>(context);
    return g_stopping.load() || (request->cancelled && request->cancelled->load());
}

// What the engines are given: opaque RGB, no side over the limit.
QImage prepared(const QImage& image)
{
    QImage result = image;
    if (result.width() > maxRecognitionSide || result.height() > maxRecognitionSide)
        result = result.scaled(maxRecognitionSide, maxRecognitionSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (result.hasAlphaChannel()) {
        // Text on a transparent background reads as text on white, not on black.
        QImage flat(result.size(), QImage::Format_RGB888);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, result);
        painter.end();
        return flat;
    }
    return result.convertToFormat(QImage::Format_RGB888);
}

// Paints the QR codes of the image white, so that the text engine does not read
// their modules as letters. The box is widened a little: the corners found lie
// on the code's edge, and a sliver of modules left over still reads as text.
void blankQRCodes(const ModuleEntryPoints* points, QImage& image)
{
    QList<QRCode> codes;
    if (!points->readQRCodes(image, true, &codes) || codes.isEmpty())
        return;
    QPainter painter(&image);
    for (const QRCode& code : codes) {
        const double margin = 2 + 0.03 * std::max(code.box.width(), code.box.height());
        painter.fillRect(code.box.adjusted(-margin, -margin, margin, margin), Qt::white);
    }
}

QRectF scaledBack(const QRectF& box, double sx, double sy)
{
    return QRectF(box.x() * sx, box.y() * sy, box.width() * sx, box.height() * sy);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(endWithMainThread)

void endAll()
{
    Lifetime& state = lifetime();
    QThreadPool* pool = nullptr;
    {
        const std::lock_guard lock(state.mutex);
        state.ending = true;
        pool = state.pool;
    }
    g_stopping.store(true);
    if (pool) {
        pool->clear();
        if (!pool->waitForDone(kEndTimeoutMs))
            qCWarning(lcPlatform) << "text recognition: workers still busy at exit";
    }
    {
        std::unique_lock lock(state.mutex);
        if (!state.idle.wait_for(lock, std::chrono::milliseconds(kEndTimeoutMs), [&] { return state.running == 0; }))
            qCWarning(lcPlatform) << "text recognition: recognitions still running at exit";
    }
    // Workers free their engines as their threads end, which may be after they
    // were joined.
    if (const ModuleEntryPoints* points = g_loaded.load())
        points->waitForOtherThreadsEngines(kEngineFreeTimeoutMs);
}

bool isAvailable()
{
    return entryPoints() != nullptr;
}

QString dataFolder()
{
    const QByteArray prefix = qgetenv("TESSDATA_PREFIX");
    if (!prefix.isEmpty())
        return QString::fromLocal8Bit(prefix);
    for (const char* folder :
         {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata", "/usr/share/tessdata"}) {
        if (QFileInfo(QString::fromLatin1(folder)).isDir())
            return QString::fromLatin1(folder);
    }
    return QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
}

QStringList installedDataNames()
{
    QStringList names;
    const QFileInfoList files =
        QDir(dataFolder()).entryInfoList({QStringLiteral("*.traineddata")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        // Orientation and script detection is no language to read with.
        if (file.completeBaseName() != QLatin1String("osd"))
            names.append(file.completeBaseName());
    }
    return names;
}

QStringList dataNamesFor(const QStringList& codes)
{
    const RecognitionLanguages::Resolution resolution = RecognitionLanguages::resolve(codes, installedDataNames());
    static QMutex mutex;
    static QSet<QString> logged;
    QMutexLocker locker(&mutex);
    for (const QString& code : resolution.missingCodes) {
        if (logged.contains(code))
            continue;
        logged.insert(code);
        const auto data = RecognitionLanguages::dataName(code);
        if (data)
            qCWarning(lcPlatform).noquote() << "text recognition: no language data" << *data << "for" << code << "in"
                                            << dataFolder() << "- recognising without it";
        else
            qCWarning(lcPlatform).noquote()
                << "text recognition: no language data reads" << code << "- recognising without it";
    }
    return resolution.dataNames;
}

std::optional<QList<Line>> recognize(const QImage& image, const Request& request)
{
    const Running running;
    if (!running || image.isNull() || request.dataNames.isEmpty() || shouldStop(&request))
        return std::nullopt;
    const ModuleEntryPoints* points = entryPoints();
    if (!points)
        return std::nullopt;
    QImage input = prepared(image);
    if (input.isNull())
        return std::nullopt;
    if (request.skipQRCodes)
        blankQRCodes(points, input);
    QList<Line> lines;
    const QByteArray folder = QFile::encodeName(dataFolder());
    const QByteArray languages = request.dataNames.join(QLatin1Char('+')).toUtf8();
    if (!points->recognize(input, folder.constData(), languages.constData(), request.languageCorrection, &shouldStop,
                           &request, &lines))
        return std::nullopt;
    if (input.size() != image.size()) {
        const double sx = double(image.width()) / input.width();
        const double sy = double(image.height()) / input.height();
        for (Line& line : lines) {
            line.box = scaledBack(line.box, sx, sy);
            for (Word& word : line.words)
                word.box = scaledBack(word.box, sx, sy);
        }
    }
    return lines;
}

std::optional<QList<QRCode>> readQRCodes(const QImage& image)
{
    const Running running;
    if (!running || image.isNull())
        return std::nullopt;
    const ModuleEntryPoints* points = entryPoints();
    if (!points)
        return std::nullopt;
    const QImage input = prepared(image);
    QList<QRCode> codes;
    if (!points->readQRCodes(input, false, &codes))
        return std::nullopt;
    if (input.size() != image.size()) {
        const double sx = double(image.width()) / input.width();
        const double sy = double(image.height()) / input.height();
        for (QRCode& code : codes)
            code.box = scaledBack(code.box, sx, sy);
    }
    return codes;
}

void start(std::function<void()> work, int priority)
{
    Lifetime& state = lifetime();
    const std::lock_guard lock(state.mutex);
    // Nothing starts once the process ends.
    if (state.ending)
        return;
    workers(state).start(QRunnable::create(std::move(work)), priority);
}

bool waitForIdleForTesting(int timeoutMs)
{
    Lifetime& state = lifetime();
    QThreadPool* pool = nullptr;
    {
        const std::lock_guard lock(state.mutex);
        pool = state.pool;
    }
    return !pool || pool->waitForDone(timeoutMs);
}

}  // namespace Platform::TextRecognition
