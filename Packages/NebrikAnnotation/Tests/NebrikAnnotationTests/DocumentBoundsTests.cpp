// Documents that no person makes, and the largest one the editor does, each
// flattened over a 4K picture by stikto-annotation-canvas in a process of its
// own: each is either drawn or refused with its reason. The time and the peak
// memory of each are printed (the bound itself, about a second on one core, is
// read from these figures; a loaded machine must not fail the test).
//
// STIKTO_RENDER_PROGRAM names another build's program to measure instead, and
// STIKTO_RENDER_DOCUMENTS a folder that keeps the picture and the documents.
#include "NebrikAnnotation/AnnotationElementsReader.h"
#include "RendererTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace RendererTest;
namespace Reader = NebrikAnnotation::AnnotationElementsReader;

namespace {

constexpr int kWidth = 3840, kHeight = 2160;

QString words(qsizetype length, bool lines)
{
    static const QString sentence = QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ");
    QString text;
    text.reserve(length);
    while (text.size() < length) {
        text += sentence;
        if (lines && text.size() % 80 < sentence.size())
            text += u'\n';
    }
    text.resize(length);
    return text;
}

AnnotationElement text(const QString& content, QPointF at, double fontSize = 24)
{
    return element(AnnotationKind::text(content), Geometry::point(at),
                   [&](AnnotationStyle& s) { s.fontSize = fontSize; });
}

AnnotationElement badge(const QString& label, QPointF at)
{
    return element(AnnotationKind::stepBadge(label), Geometry::point(at), [](AnnotationStyle& s) {
        s.fontSize = 32;
        s.leaderTip = QPointF(0, 0);
    });
}

AnnotationElement watermark(const QString& content, double fontSize = 40)
{
    return element(AnnotationKind::watermark(content), Geometry::rect({0, 0, kWidth, kHeight}),
                   [&](AnnotationStyle& s) {
                       s.fontSize = fontSize;
                       s.opacity = 0.25;
                   });
}

AnnotationElement region(AnnotationKindCase kind, QRectF rect)
{
    return element(kind, Geometry::rect(rect), [](AnnotationStyle& s) { s.shadow = true; });
}

QPointF scattered(int i)
{
    return QPointF(40 + (i * 37) % (kWidth - 300), 40 + (i * 53) % (kHeight - 200));
}

// A large document as the editor makes it: a thousand elements of every kind,
// strokes of two hundred points, badges with their leaders, twenty texts of
// the length the text field takes, regions, a watermark and a spotlight.
QList<AnnotationElement> largestEditorDocument()
{
    QList<AnnotationElement> elements;
    for (int i = 0; i < 120; ++i) {
        const QPointF at = scattered(i);
        elements.append(region(i % 3 == 0   ? AnnotationKindCase::mosaic
                               : i % 3 == 1 ? AnnotationKindCase::blur
                                            : AnnotationKindCase::magnifier,
                               QRectF(at, QSizeF(240, 160))));
    }
    for (int i = 0; i < 1'000; ++i) {
        const QPointF at = scattered(i + 300);
        switch (i % 5) {
        case 0:
            elements.append(element(AnnotationKindCase::arrow, Geometry::segment(at, at + QPointF(120, 60)),
                                    [](AnnotationStyle& s) { s.outline = true; }));
            break;
        case 1:
            elements.append(element(AnnotationKindCase::rectangle, Geometry::rect(QRectF(at, QSizeF(200, 90))),
                                    [](AnnotationStyle& s) { s.shadow = true; }));
            break;
        case 2: {
            QList<QPointF> points;
            // A pointer's track: a point every few pixels.
            for (int p = 0; p < 200; ++p)
                points.append(at + QPointF(4 * p, 20 * std::sin(p / 3.0)));
            elements.append(element(AnnotationKindCase::freehand, Geometry::path(points)));
            break;
        }
        case 3: {
            AnnotationElement numbered = badge(QString::number(i / 5 + 1), at);
            numbered.style.leaderTip = at + QPointF(90, 60);
            elements.append(numbered);
            break;
        }
        default: elements.append(text(QStringLiteral("Note %1").arg(i), at)); break;
        }
    }
    for (int i = 0; i < 20; ++i)
        elements.append(text(words(Reader::maximumTypedText, true), scattered(i + 3000), 16));
    elements.append(watermark(QStringLiteral("CONFIDENTIAL"), 40));
    elements.append(element(AnnotationKindCase::spotlight, Geometry::rect({1000, 600, 800, 500})));
    return elements;
}

struct ChildRun {
    int status = -1;
    double milliseconds = 0;
    double peakMiB = 0;
    QString message;
};

// Runs the program in a child of its own, for its own peak memory.
ChildRun render(const QString& program, const QStringList& arguments)
{
    ChildRun result;
    QTemporaryDir dir;
    const QString errors = dir.filePath(QStringLiteral("errors"));
    QList<QByteArray> args{program.toLocal8Bit()};
    for (const QString& argument : arguments)
        args.append(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const QByteArray errorPath = errors.toLocal8Bit();
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        if (std::freopen(errorPath.constData(), "w", stderr) == nullptr)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (child < 0)
        return result;
    int status = 0;
    rusage usage{};
    // A document that never finishes is ended after two minutes.
    while (wait4(child, &status, WNOHANG, &usage) == 0) {
        if (timer.elapsed() > 120'000)
            ::kill(child, SIGKILL);
        usleep(5000);
    }
    result.milliseconds = double(timer.nsecsElapsed()) / 1e6;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.peakMiB = double(usage.ru_maxrss) / 1024;
    QFile file(errors);
    if (file.open(QIODevice::ReadOnly))
        result.message = QString::fromUtf8(file.readAll()).trimmed();
    return result;
}

}  // namespace

TEST(DocumentBounds, EachGeneratedDocumentIsDrawnOrRefused)
{
    QString program = qEnvironmentVariable("STIKTO_RENDER_PROGRAM");
    if (program.isEmpty())
        program = QCoreApplication::applicationDirPath() + QStringLiteral("/stikto-annotation-canvas");
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    QTemporaryDir temporary;
    const QString kept = qEnvironmentVariable("STIKTO_RENDER_DOCUMENTS");
    const QDir dir(kept.isEmpty() ? temporary.path() : kept);
    const QString base = dir.filePath(QStringLiteral("base.png"));
    {
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                picture.setPixel(x, y, qRgb(x % 256, y % 256, (x / 16 + y / 16) % 2 ? 200 : 60));
        ASSERT_TRUE(picture.save(base));
    }
    const qsizetype tenMB = 10'000'000;
    QList<AnnotationElement> watermarks, manyMagnifiers, boundMagnifiers;
    for (int i = 0; i < 10'000; ++i) {
        watermarks.append(watermark(QStringLiteral("CONFIDENTIAL %1").arg(i)));
        manyMagnifiers.append(region(AnnotationKindCase::magnifier, QRectF(scattered(i), QSizeF(120, 120))));
    }
    for (int i = 0; i < Reader::maximumEffects; ++i)
        boundMagnifiers.append(region(AnnotationKindCase::magnifier, QRectF(scattered(i), QSizeF(240, 240))));
    QList<AnnotationElement> longStrokes;
    for (int i = 0; i < 10; ++i) {
        QList<QPointF> points;
        for (int p = 0; p < Reader::maximumPathPoints; ++p)
            points.append(QPointF(p % kWidth, (p / kWidth * 50 + i * 7) % kHeight));
        longStrokes.append(element(AnnotationKindCase::freehand, Geometry::path(points)));
    }
    QList<AnnotationElement> acrossBadges;
    for (int i = 0; i < 10'000; ++i)
        acrossBadges.append(badge(QString::number(i), scattered(i)));
    QList<AnnotationElement> smallWatermarks;
    for (int i = 0; i < Reader::maximumWatermarks; ++i)
        smallWatermarks.append(watermark(QStringLiteral("CONFIDENTIAL"), 6));
    QList<AnnotationElement> translated;
    for (int i = 0; i < Reader::maximumDocumentText / Reader::maximumElementText; ++i) {
        TranslatedBlock block;
        block.source = words(Reader::maximumElementText / 2, false);
        block.target = words(Reader::maximumElementText / 2, false);
        block.targetLanguage = QStringLiteral("en");
        translated.append(element(AnnotationKind::translatedText(block),
                                  Geometry::rect(QRectF(100 + 900 * i, 200, 800, 1600)), [](AnnotationStyle& s) {
                                      s.fontSize = 18;
                                      s.fillColor = RGBAColor{1, 1, 1, 0.9};
                                  }));
    }
    QList<AnnotationElement> overTotal;
    for (int i = 0; i <= Reader::maximumDocumentText / Reader::maximumTypedText; ++i)
        overTotal.append(text(words(Reader::maximumTypedText, true), scattered(i)));

    struct Case {
        const char* name;
        QList<AnnotationElement> elements;
        bool drawn;
        const char* reason;  // a part of the refusal
    };
    const Case cases[] = {
        {.name = "10 MB of text on one line",
         .elements = {text(words(tenMB, false), {100, 100})},
         .drawn = false,
         .reason = "characters"},
        {.name = "10 MB of text in lines",
         .elements = {text(words(tenMB, true), {100, 100})},
         .drawn = false,
         .reason = "characters"},
        {.name = "10 MB badge label",
         .elements = {badge(words(tenMB, false), {400, 400})},
         .drawn = false,
         .reason = "characters"},
        {.name = "10 MB watermark text",
         .elements = {watermark(words(tenMB, false))},
         .drawn = false,
         .reason = "characters"},
        {.name = "10,000 watermarks", .elements = watermarks, .drawn = false, .reason = "watermarks"},
        {.name = "watermarks of the most tiles", .elements = smallWatermarks, .drawn = true, .reason = ""},
        {.name = "10,000 magnifiers", .elements = manyMagnifiers, .drawn = false, .reason = "magnifier"},
        {.name = "the most magnifiers", .elements = boundMagnifiers, .drawn = true, .reason = ""},
        {.name = "a text of the longest length on one line",
         .elements = {text(words(Reader::maximumElementText, false), {-50'000, 300})},
         .drawn = true,
         .reason = ""},
        {.name = "a badge and a watermark of the longest length",
         .elements = {badge(words(Reader::maximumElementText, false), {600, 600}),
                      watermark(words(Reader::maximumElementText, false), 12)},
         .drawn = true,
         .reason = ""},
        {.name = "translated blocks holding all the text a document may",
         .elements = translated,
         .drawn = true,
         .reason = ""},
        {.name = "more text than a document holds",
         .elements = overTotal,
         .drawn = false,
         .reason = "characters of text"},
        {.name = "10,000 badges with leaders across the image",
         .elements = acrossBadges,
         .drawn = false,
         .reason = "cover the image"},
        {.name = "freehand strokes of a million points",
         .elements = longStrokes,
         .drawn = false,
         .reason = "points together"},
        {.name = "the largest document the editor makes",
         .elements = largestEditorDocument(),
         .drawn = true,
         .reason = ""},
    };
    std::printf("%-48s %8s %10s %10s\n", "document", "result", "time ms", "peak MiB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString json = dir.filePath(QStringLiteral("document-%1.json").arg(&c - cases));
        {
            QJsonArray array;
            for (const AnnotationElement& e : c.elements)
                array.append(e.toJson());
            QFile file(json);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(array).toJson(QJsonDocument::Compact));
        }
        const QString out = dir.filePath(QStringLiteral("out.png"));
        QFile::remove(out);
        const ChildRun run = render(program, {QStringLiteral("--render"), base, json, out});
        std::printf("%-48s %8s %10.0f %10.0f\n", c.name,
                    run.status == 0 ? "drawn" : (run.status == 1 ? "refused" : "failed"), run.milliseconds,
                    run.peakMiB);
        std::fflush(stdout);
        if (c.drawn) {
            EXPECT_EQ(run.status, 0) << run.message.toStdString();
            EXPECT_EQ(QImage(out).size(), QSize(kWidth, kHeight));
        } else {
            EXPECT_EQ(run.status, 1) << run.message.toStdString();
            EXPECT_TRUE(run.message.contains(QLatin1String(c.reason))) << run.message.toStdString();
            EXPECT_FALSE(QFile::exists(out));
        }
    }
}
