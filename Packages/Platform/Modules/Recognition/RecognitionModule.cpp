// The recognition module: text with tesseract, QR codes with zxing-cpp. Built as
// a shared module of its own and opened on first use by
// Platform::TextRecognition, so neither library is loaded at launch.
#include "Platform/Recognition/RecognitionModule.h"

#include <QImage>
#include <QString>
#include <QtGlobal>
#include <ZXing/ReadBarcode.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>
#include <vector>

namespace {

using Platform::TextRecognition::Line;
using Platform::TextRecognition::QRCode;
using Platform::TextRecognition::Word;

// Engines a worker keeps. Two cover a user who switches between two language
// sets; more would hold on to memory for nothing.
constexpr size_t kEnginesPerWorker = 2;

struct Engine {
    std::string key;
    std::unique_ptr<tesseract::TessBaseAPI> api;
};

// Making an engine fills tesseract's process-wide caches (the shared
// dictionaries among them), which two threads must not fill at once; freeing
// one empties them. Both happen under this lock; engines once made recognise
// in parallel. Never destroyed: a thread that ends late may still free its
// engines while the process exits.
std::mutex& engineLifetimeMutex()
{
    static auto* const mutex = new std::mutex;
    return *mutex;
}

// How many engines exist, so that the program can wait at exit until threads
// that ended have freed theirs (a thread frees its own after it was joined).
struct LiveEngines {
    std::mutex mutex;
    std::condition_variable freed;
    size_t count = 0;
};

LiveEngines& liveEngines()
{
    static auto* const live = new LiveEngines;
    return *live;
}

void countEngine(bool made)
{
    LiveEngines& live = liveEngines();
    const std::lock_guard lock(live.mutex);
    if (made) {
        ++live.count;
        return;
    }
    --live.count;
    live.freed.notify_all();
}

void freeEngine(std::unique_ptr<tesseract::TessBaseAPI> api)
{
    {
        const std::lock_guard lock(engineLifetimeMutex());
        api.reset();
    }
    countEngine(false);
}

// Engines a worker keeps, the most recently used first. An engine may only be
// used by one thread at a time: each worker has its own.
struct ThreadEngines {
    std::vector<Engine> engines;
    ~ThreadEngines()
    {
        for (Engine& engine : engines)
            freeEngine(std::move(engine.api));
    }
};

thread_local ThreadEngines t_engines;

// A new engine, or nullptr when it cannot be made or the recognition was
// stopped while it waited to make one.
std::unique_ptr<tesseract::TessBaseAPI> makeEngine(const char* dataFolder, const char* languages,
                                                   bool languageCorrection, const std::function<bool()>& stopped)
{
    const std::lock_guard lock(engineLifetimeMutex());
    if (stopped())
        return nullptr;
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    countEngine(true);
    // The engine's progress notes ("Estimating resolution as ...") are of no use
    // to anyone reading the program's output.
    std::vector<std::string> names{"debug_file"};
    std::vector<std::string> values{"/dev/null"};
    if (!languageCorrection) {
        // Without the word lists the engine reports the characters it sees.
        names.insert(names.end(), {"load_system_dawg", "load_freq_dawg"});
        values.insert(values.end(), {"0", "0"});
    }
    const bool made = api->Init(dataFolder, languages, tesseract::OEM_DEFAULT, nullptr, 0, &names, &values, false) == 0;
    if (made)
        return api;
    api.reset();
    countEngine(false);
    return nullptr;
}

tesseract::TessBaseAPI* engine(const char* dataFolder, const char* languages, bool languageCorrection,
                               const std::function<bool()>& stopped)
{
    std::vector<Engine>& engines = t_engines.engines;
    const std::string key = std::string(dataFolder) + '\n' + languages + '\n' + (languageCorrection ? '1' : '0');
    const auto found = std::find_if(engines.begin(), engines.end(), [&](const Engine& e) { return e.key == key; });
    if (found != engines.end()) {
        std::rotate(engines.begin(), found, found + 1);
        return engines.front().api.get();
    }
    std::unique_ptr<tesseract::TessBaseAPI> api = makeEngine(dataFolder, languages, languageCorrection, stopped);
    if (!api)
        return nullptr;
    // Screenshots have columns, panels and scattered labels: find the layout.
    api->SetPageSegMode(tesseract::PSM_AUTO);
    if (engines.size() >= kEnginesPerWorker) {
        freeEngine(std::move(engines.back().api));
        engines.pop_back();
    }
    engines.insert(engines.begin(), Engine{key, std::move(api)});
    return engines.front().api.get();
}

bool waitForOtherThreadsEngines(int timeoutMs)
{
    const size_t own = t_engines.engines.size();
    LiveEngines& live = liveEngines();
    std::unique_lock lock(live.mutex);
    return live.freed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return live.count <= own; });
}

// tesseract runs parts of its work in OpenMP teams of several threads. Two
// recognitions that each spin up a team on a busy machine fight each other and
// the rest of the program for the cores: a five-line image took 82 s instead of
// 0.7 s. The workers already run recognitions side by side, so each one keeps
// OpenMP to itself. The environment (OMP_THREAD_LIMIT) cannot do this here:
// libgomp is loaded with Qt (through libb2) and has read its environment long
// before this module is opened. A maximum of zero active levels makes every
// parallel region run on the thread that enters it, whatever thread count
// tesseract asks for; the setting belongs to the calling thread, so every
// worker makes it once.
void keepOpenMPOnThisThread()
{
    thread_local const bool done = [] {
        void* gomp = ::dlopen("libgomp.so.1", RTLD_NOW | RTLD_NOLOAD);
        if (!gomp)
            return true;  // tesseract was built without OpenMP
        using SetMaxActiveLevels = void (*)(int);
        if (auto set = reinterpret_cast<SetMaxActiveLevels>(::dlsym(gomp, "omp_set_max_active_levels")))
            set(0);
        ::dlclose(gomp);
        return true;
    }();
    (void)done;
}

QString takeText(char* text)
{
    const QString result = QString::fromUtf8(text ? text : "");
    delete[] text;
    return result;
}

QRectF box(const tesseract::ResultIterator& it, tesseract::PageIteratorLevel level)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!it.BoundingBox(level, &left, &top, &right, &bottom))
        return QRectF();
    return QRectF(left, top, right - left, bottom - top);
}

struct StopCheck {
    bool (*shouldStop)(const void*);
    const void* context;
};

bool cancelRequested(void* stopCheck, int)
{
    const auto* check = static_cast<const StopCheck*>(stopCheck);
    return check->shouldStop && check->shouldStop(check->context);
}

QList<Line> readLines(tesseract::TessBaseAPI* api)
{
    QList<Line> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
    if (!it)
        return lines;
    bool lineOpen = false;
    do {
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) {
            Line line;
            line.text = takeText(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            while (line.text.endsWith(QLatin1Char('\n')))
                line.text.chop(1);
            line.box = box(*it, tesseract::RIL_TEXTLINE);
            line.confidence = std::clamp(it->Confidence(tesseract::RIL_TEXTLINE) / 100.0f, 0.0f, 1.0f);
            lines.append(line);
            lineOpen = true;
        }
        if (!lineOpen || it->Empty(tesseract::RIL_WORD))
            continue;
        Word word;
        word.text = takeText(it->GetUTF8Text(tesseract::RIL_WORD));
        word.box = box(*it, tesseract::RIL_WORD);
        word.confidence = std::clamp(it->Confidence(tesseract::RIL_WORD) / 100.0f, 0.0f, 1.0f);
        if (!word.text.trimmed().isEmpty())
            lines.last().words.append(word);
    } while (it->Next(tesseract::RIL_WORD));
    // A line without readable text is no line.
    lines.removeIf([](const Line& line) { return line.text.trimmed().isEmpty() || line.words.isEmpty(); });
    return lines;
}

bool recognize(const QImage& image, const char* dataFolder, const char* languages, bool languageCorrection,
               bool (*shouldStop)(const void*), const void* context, QList<Line>* lines)
{
    try {
        if (image.format() != QImage::Format_RGB888 || image.isNull())
            return false;
        keepOpenMPOnThisThread();
        tesseract::TessBaseAPI* api =
            engine(dataFolder, languages, languageCorrection, [&] { return shouldStop && shouldStop(context); });
        if (!api)
            return false;
        api->SetImage(image.constBits(), image.width(), image.height(), 3, int(image.bytesPerLine()));
        StopCheck check{shouldStop, context};
        tesseract::ETEXT_DESC monitor;
        monitor.cancel = &cancelRequested;
        monitor.cancel_this = &check;
        const int status = api->Recognize(&monitor);
        const bool stopped = cancelRequested(&check, 0);
        if (status == 0 && !stopped)
            *lines = readLines(api);
        // Drop the page, keep the engine for the next one.
        api->Clear();
        return status == 0 && !stopped;
    } catch (...) {
        return false;
    }
}

bool readQRCodes(const QImage& image, bool includeBinary, QList<QRCode>* codes)
{
    try {
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        if (grey.isNull())
            return false;
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        hints.setTryHarder(true);
        hints.setTryRotate(true);
        const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                    int(grey.bytesPerLine()));
        for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
            if (!result.isValid())
                continue;
            // A code holding bytes rather than text has no payload to offer.
            const bool binary = result.contentType() == ZXing::ContentType::Binary;
            if (binary && !includeBinary)
                continue;
            const ZXing::Position& position = result.position();
            int left = position[0].x, right = position[0].x, top = position[0].y, bottom = position[0].y;
            for (const auto& point : position) {
                left = std::min(left, point.x);
                right = std::max(right, point.x);
                top = std::min(top, point.y);
                bottom = std::max(bottom, point.y);
            }
            // The corners are pixel positions: the box takes in the last pixel too.
            codes->append(QRCode{binary ? QString() : QString::fromStdString(result.text()),
                                 QRectF(left, top, right - left + 1, bottom - top + 1)});
        }
        return true;
    } catch (...) {
        return false;
    }
}

const Platform::TextRecognition::ModuleEntryPoints kEntryPoints{
    Platform::TextRecognition::kModuleVersion,
    &recognize,
    &readQRCodes,
    &waitForOtherThreadsEngines,
};

}  // namespace

extern "C" Q_DECL_EXPORT const Platform::TextRecognition::ModuleEntryPoints* stiktoRecognitionEntryPoints()
{
    return &kEntryPoints;
}
