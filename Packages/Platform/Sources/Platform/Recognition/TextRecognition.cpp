#include "Platform/Recognition/TextRecognition.h"

#include "Platform/Recognition/RecognitionLanguages.h"
#include "Platform/Recognition/RecognitionModule.h"
#include "Platform/System/LoadableModule.h"
#include "Platform/System/LogCategory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPainter>
#include <QRunnable>
#include <QSet>
#include <QThreadPool>
#include <algorithm>

namespace Platform::TextRecognition {

namespace {

// Engines kept by an idle worker are freed when its thread ends after this long.
constexpr int kWorkerExpiryMs = 60000;
constexpr int kMaxConcurrentRecognitions = 2;

const ModuleEntryPoints* entryPoints()
{
    static const ModuleEntryPoints* const points = [] {
        // libgomp reads its limit once, when tesseract pulls it in with the module.
        // Without it every recognition starts a team of spinning threads that, on a
        // busy machine, fight each other and the rest of the program for the cores.
        ::setenv("OMP_THREAD_LIMIT", "1", 1);
        return LoadableModule::entryPointTable<ModuleEntryPoints>(kModuleBaseName, kEntryPointsSymbol, kModuleVersion,
                                                                  "text recognition");
    }();
    return points;
}

std::atomic<bool> g_stopping{false};

// The workers. When the process ends, running recognitions are told to stop and
// waited for, so that none is still inside tesseract while the libraries are
// torn down.
struct Workers {
    QThreadPool pool;
    Workers()
    {
        pool.setMaxThreadCount(kMaxConcurrentRecognitions);
        pool.setExpiryTimeout(kWorkerExpiryMs);
        pool.setObjectName(QStringLiteral("text recognition"));
    }
    ~Workers()
    {
        g_stopping.store(true);
        pool.waitForDone();
    }
};

QThreadPool& workers()
{
    static Workers workers;
    return workers.pool;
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
    if (image.isNull() || request.dataNames.isEmpty() || shouldStop(&request))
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
    if (image.isNull())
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
    workers().start(QRunnable::create(std::move(work)), priority);
}

bool waitForIdleForTesting(int timeoutMs)
{
    return workers().waitForDone(timeoutMs);
}

}  // namespace Platform::TextRecognition
