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
#include <QRegularExpression>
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

// A freehand stroke of `count` points running across the picture and back,
// `rows` pixels lower each time.
AnnotationElement zigzag(int count, double rows, double lineWidth = 4)
{
    QList<QPointF> points;
    for (int p = 0; p < count; ++p)
        points.append(QPointF(p % 2 ? kWidth - 20 : 20, std::fmod(20 + p * rows, kHeight - 40)));
    return element(AnnotationKindCase::freehand, Geometry::path(points),
                   [&](AnnotationStyle& s) { s.lineWidth = lineWidth; });
}

// An arrow bent `bends` times from the top of the picture to its bottom and
// back, a few pixels further each time.
AnnotationElement bentArrow(int bends)
{
    QList<QPointF> points;
    for (int p = 0; p <= bends + 1; ++p)
        points.append(QPointF(20 + p * 3, p % 2 ? kHeight - 20 : 20));
    AnnotationElement arrow = element(AnnotationKindCase::arrow, Geometry::segment(points.first(), points.last()));
    arrow.style.midPoints = points.mid(1, bends);
    return arrow;
}

// Zigzag strokes of the given width sweeping `share` of what a document may.
QList<AnnotationElement> zigzags(double share, double lineWidth)
{
    const double across = kWidth - 40;
    const int count = int(share * Reader::maximumStrokeSweep / (lineWidth * across));
    return {zigzag(count, lineWidth / 2, lineWidth)};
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
        {.name = "a 49,000-point stroke zigzagging across",
         .elements = {zigzag(49'000, 3)},
         .drawn = false,
         .reason = "strokes sweep"},
        {.name = "an arrow bent 1,000 times up and down",
         .elements = {bentArrow(1'000)},
         .drawn = false,
         .reason = "with its stroke"},
        {.name = "zigzag strokes sweeping nearly the most", .elements = zigzags(0.98, 4), .drawn = true, .reason = ""},
        {.name = "wide zigzag strokes sweeping nearly the most",
         .elements = zigzags(0.98, 120),
         .drawn = true,
         .reason = ""},
        {.name = "the largest document the editor makes",
         .elements = largestEditorDocument(),
         .drawn = true,
         .reason = ""},
    };
    std::printf("%-48s %8s %10s %10s\n", "document", "result", "time ms", "peak MiB");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Named after the case: scripts/bench render reads the largest one.
        QString name = QString::fromUtf8(c.name).toLower();
        name.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
        const QString json = dir.filePath(name + QStringLiteral(".json"));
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

// The sweep of strokes is counted inside the image, at least four pixels wide,
// and refused just past its bound, with what joins a document counted on top
// of what it holds.
TEST(AnnotationElementsReader, StrokesAreReadUpToTheirSweep)
{
    const QSizeF image(kWidth, kHeight);
    const double width = 10;
    // A stroke running back and forth along a row of the image sweeps its
    // length times its width.
    const auto across = [&](double length, double lineWidth) {
        QList<QPointF> points{{100, 100}};
        for (double left = length; left > 0; left -= 2000)
            points.append(
                QPointF(points.size() % 2 ? 100 + std::min(left, 2000.0) : 2100 - std::min(left, 2000.0), 100));
        return element(AnnotationKindCase::freehand, Geometry::path(points),
                       [&](AnnotationStyle& s) { s.lineWidth = lineWidth; });
    };
    EXPECT_DOUBLE_EQ(Reader::strokeSweep(across(1000, width), image), 1000 * width);
    EXPECT_DOUBLE_EQ(Reader::strokeSweep(across(1000, 1), image), 1000 * Reader::sweptWidthFloor);
    // Outside the image (beyond half the width) nothing is swept.
    const AnnotationElement outside = element(AnnotationKindCase::line, Geometry::segment({-1e9, -100}, {1e9, -100}),
                                              [](AnnotationStyle& s) { s.lineWidth = 10; });
    EXPECT_DOUBLE_EQ(Reader::strokeSweep(outside, image), 0);
    const AnnotationElement clipped = element(AnnotationKindCase::arrow, Geometry::segment({-1e9, 50}, {1e9, 50}),
                                              [](AnnotationStyle& s) { s.lineWidth = 4; });
    EXPECT_NEAR(Reader::strokeSweep(clipped, image), (kWidth + 2 * 3) * 4, 1e-3);
    // A line through its bend points; a highlighter is drawn three times as wide.
    AnnotationElement bent = element(AnnotationKindCase::line, Geometry::segment({0, 0}, {0, 200}),
                                     [](AnnotationStyle& s) { s.lineWidth = 4; });
    bent.style.midPoints = QList<QPointF>{{300, 100}};
    EXPECT_NEAR(Reader::strokeSweep(bent, image), 2 * std::hypot(300, 100) * 4, 1e-6);
    EXPECT_DOUBLE_EQ(Reader::strokeSweep(element(AnnotationKindCase::highlighter,
                                                 Geometry::path({{0, 100}, {100, 100}}),
                                                 [](AnnotationStyle& s) { s.lineWidth = 5; }),
                                         image),
                     100 * 15);

    // Strokes of 100,000 pixels each, short of the bound by one pixel's length.
    const double stroke = 100'000;
    const int whole = int(Reader::maximumStrokeSweep / (stroke * width));
    QList<AnnotationElement> under(whole - 1, across(stroke, width));
    under.append(across(Reader::maximumStrokeSweep / width - (whole - 1) * stroke - 1, width));
    EXPECT_EQ(Reader::refusal(under, image), std::nullopt);
    QList<AnnotationElement> over = under;
    over.last() = across(Reader::maximumStrokeSweep / width - (whole - 1) * stroke + 1, width);
    const std::optional<QString> refused = Reader::refusal(over, image);
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, QStringLiteral("the strokes sweep more than 10000000 pixels together"));
    // The same through the JSON reader, and as a paste onto a document that
    // holds all but the last stroke.
    QJsonArray array;
    for (const AnnotationElement& e : over)
        array.append(e.toJson());
    const auto read = Reader::read(QJsonDocument(array).toJson(QJsonDocument::Compact), image);
    ASSERT_TRUE(std::holds_alternative<QString>(read));
    EXPECT_EQ(std::get<QString>(read), *refused);
    const QList<AnnotationElement> held = under.mid(0, under.size() - 1);
    EXPECT_EQ(Reader::refusal(held, {under.last()}, image), std::nullopt);
    EXPECT_EQ(Reader::refusal(held, {over.last()}, image), refused);

    // One stroke the path stroker draws, a dashed one or a line bent back
    // and forth, sweeps at most its own bound; a plain freehand stroke as long
    // is read.
    const double longest = Reader::maximumStrokerSweep / width;
    const auto dashed = [&](double length) {
        AnnotationElement stroke = across(length, width);
        stroke.style.dashed = true;
        return stroke;
    };
    const auto bentLine = [&](double length) {
        const QList<QPointF> points = across(length, width).geometry.asPath()->points;
        AnnotationElement line = element(AnnotationKindCase::line, Geometry::segment(points.first(), points.last()),
                                         [&](AnnotationStyle& s) { s.lineWidth = width; });
        line.style.midPoints = points.mid(1, points.size() - 2);
        return line;
    };
    const QString tooLong = QStringLiteral("element 0 sweeps more than 500000 pixels with its stroke");
    EXPECT_EQ(Reader::refusal({dashed(longest - 1)}, image), std::nullopt);
    EXPECT_EQ(Reader::refusal({dashed(longest + 1)}, image), tooLong);
    EXPECT_EQ(Reader::refusal({bentLine(longest - 1)}, image), std::nullopt);
    EXPECT_EQ(Reader::refusal({bentLine(longest + 1)}, image), tooLong);
    EXPECT_EQ(Reader::refusal({across(longest + 1, width)}, image), std::nullopt);
}
