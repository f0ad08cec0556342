// The one measure of annotation text: pinned vertical metrics, linear widths,
// fallback glyphs on the same baseline, and the same answers on any thread.
#include "NebrikAnnotation/AnnotationText.h"
#include "NebrikAnnotation/GlyphOutlines.h"
#include "TestSupport/TestSupport.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

using namespace NebrikAnnotation;
using Face = AnnotationText::Face;

TEST(AnnotationText, PinnedVerticalMetrics)
{
    for (const double size : {8.0, 24.0, 40.5, 200.0}) {
        EXPECT_DOUBLE_EQ(AnnotationText::ascent(size), 0.77 * size) << size;
        EXPECT_DOUBLE_EQ(AnnotationText::descent(size), 0.23 * size) << size;
        EXPECT_DOUBLE_EQ(AnnotationText::leading(size), 0) << size;
        EXPECT_DOUBLE_EQ(AnnotationText::lineHeight(size), size) << size;
    }
}

TEST(AnnotationText, UnusableSizesMeasureAndDrawNothing)
{
    for (const double size : {0.0, -0.0, -12.0, qQNaN(), qInf(), -qInf()}) {
        EXPECT_EQ(AnnotationText::lineHeight(size), 0) << size;
        EXPECT_EQ(AnnotationText::ascent(size), 0) << size;
        EXPECT_EQ(AnnotationText::lineWidth(u"Hello", size), 0) << size;
        EXPECT_TRUE(AnnotationText::glyphRuns(u"Hello", size).isEmpty()) << size;
        EXPECT_TRUE(AnnotationText::breakLines(u"Hello", size, 100).isEmpty()) << size;
    }
}

TEST(AnnotationText, NimbusSansFacesWithHelveticaWidths)
{
    const QFontInfo regular(AnnotationText::referenceFont(Face::regular));
    EXPECT_TRUE(regular.family().startsWith("Nimbus Sans")) << regular.family().toStdString();
    const QFontInfo bold(AnnotationText::referenceFont(Face::bold));
    EXPECT_TRUE(bold.family().startsWith("Nimbus Sans")) << bold.family().toStdString();
    EXPECT_TRUE(bold.bold());
    // Helvetica's advances in thousandths of an em: H 722, e 556, l 222, o 556;
    // bold: H 722, e 556, l 278, o 611.
    EXPECT_NEAR(AnnotationText::lineWidth(u"Hello", 24), 2.278 * 24, 0.01);
    EXPECT_NEAR(AnnotationText::lineWidth(u"Hello", 24, Face::bold), 2.445 * 24, 0.01);
}

TEST(AnnotationText, WidthsScaleLinearlyAndKeepTrailingSpaces)
{
    const QString line = QStringLiteral("Pinned note, 42 × 7!");
    const double at8 = AnnotationText::lineWidth(line, 8);
    ASSERT_GT(at8, 0);
    for (const double size : {24.0, 40.5, 200.0, 0.5, 13.37})
        EXPECT_NEAR(AnnotationText::lineWidth(line, size), at8 * size / 8, 0.01) << size;
    // A space is 0.278 em; trailing ones count.
    EXPECT_NEAR(AnnotationText::lineWidth(u"a  ", 100) - AnnotationText::lineWidth(u"a", 100), 55.6, 0.01);
    EXPECT_NEAR(AnnotationText::lineWidth(u" ", 40.5), 0.278 * 40.5, 0.01);
    EXPECT_EQ(AnnotationText::lineWidth(u"", 40), 0);
}

TEST(AnnotationText, FallbackGlyphsShareTheBaselineAndTheHeight)
{
    const QString line = QStringLiteral("Note 注意 done");
    const QList<QGlyphRun> runs = AnnotationText::glyphRuns(line, 40.5);
    QStringList families;
    for (const QGlyphRun& run : runs) {
        families.append(run.rawFont().familyName());
        EXPECT_NEAR(run.rawFont().pixelSize(), 40.5, 1e-9);
        for (const QPointF& position : run.positions())
            EXPECT_NEAR(position.y(), 0, 1e-9);
    }
    EXPECT_TRUE(families.contains("Nimbus Sans")) << families.join(", ").toStdString();
    EXPECT_TRUE(std::any_of(families.begin(), families.end(), [](const QString& f) { return f.startsWith("Noto"); }))
        << families.join(", ").toStdString();
    // The pinned line height holds for any text: nothing here depends on the
    // faces a line falls back to.
    EXPECT_DOUBLE_EQ(AnnotationText::lineHeight(40.5), 40.5);
    const double width = AnnotationText::lineWidth(line, 40.5);
    EXPECT_GT(width, AnnotationText::lineWidth(u"Note  done", 40.5) + 40);  // two ideographs of about 1 em

    // The glyphs start at the origin and stay within the line's width.
    double left = qInf(), right = -qInf();
    for (const QGlyphRun& run : runs)
        for (const QPointF& position : run.positions()) {
            left = std::min(left, position.x());
            right = std::max(right, position.x());
        }
    EXPECT_NEAR(left, 0, 1e-9);
    EXPECT_LT(right, width);
}

// Lines are shaped at a smaller size where that gives the same figures; every
// width, glyph and position must still be the reference size's, bit for bit,
// for Nimbus Sans and for fallback faces of any units per em.
TEST(AnnotationText, GivesTheFiguresOfTheReferenceSizeExactly)
{
    QStringList texts = {
        QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit."),
        QStringLiteral("AVAWAYTo T.Ta Wa fi fl ffi LT P, r. y."),
        QStringLiteral("Überprüfung ñandú façade a\u0301e\u0301"),
        QStringLiteral("Ελληνικά Русский текст 1234567890 %‰ $€£¥"),
        QStringLiteral("日本語のテキストと中文字符 한국어 mixed"),
        QStringLiteral("مرحبا بالعالم and שלום עולם"),
        QStringLiteral("Emoji 😀👍🏽 mix"),
    };
    QString latin;
    for (char16_t c = 0x21; c < 0x180; ++c)
        if (QChar(c).isPrint())
            latin += QChar(c);
    texts.append(latin);

    // A glyph as drawn: face, index and position.
    using Glyph = std::tuple<QString, quint32, double, double, double>;
    const auto glyphsOf = [](const QList<QGlyphRun>& runs, double baseline, double scale) {
        std::vector<Glyph> glyphs;
        for (const QGlyphRun& run : runs) {
            const QString face = run.rawFont().familyName() + u'/' + run.rawFont().styleName();
            for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
                glyphs.emplace_back(face, run.glyphIndexes()[i], run.positions()[i].x() * scale,
                                    (run.positions()[i].y() - baseline) * scale, run.rawFont().pixelSize() * scale);
        }
        std::sort(glyphs.begin(), glyphs.end());
        return glyphs;
    };
    for (const Face face : {Face::regular, Face::bold}) {
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString());
            QTextLayout layout(text, AnnotationText::referenceFont(face));
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            option.setUseDesignMetrics(true);
            layout.setTextOption(option);
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            ASSERT_TRUE(line.isValid());
            for (const double size : {24.0, 13.37}) {
                const double scale = size / AnnotationText::referencePixelSize;
                EXPECT_EQ(AnnotationText::lineWidth(text, size, face),
                          line.horizontalAdvance() * size / AnnotationText::referencePixelSize);
                const std::vector<Glyph> expected = glyphsOf(layout.glyphRuns(), line.y() + line.ascent(), scale);
                std::vector<Glyph> drawn = glyphsOf(AnnotationText::glyphRuns(text, size, face), 0, 1);
                // The runs' own fonts are made at the size.
                for (Glyph& glyph : drawn)
                    std::get<4>(glyph) = AnnotationText::referencePixelSize * scale;
                EXPECT_EQ(drawn, expected);
            }
        }
    }
}

// Lines drawn while a scope keeps their fonts come out as with a font made
// for each line: every glyph at every offset between pixels, both faces.
TEST(AnnotationText, LinesSharingTheirFontsDrawTheSamePixels)
{
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(QStringLiteral("Note %1: 664 ~ %2 Wave, AV fi").arg(i * 37).arg(QChar(u'a' + i % 26)));
    const auto draw = [&](bool shared, bool painterPerLine) {
        QImage image(900, 40 * 30 + 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        std::optional<AnnotationText::FontScope> scope;
        if (shared)
            scope.emplace();
        std::optional<QPainter> painter;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (!painter || painterPerLine) {
                painter.reset();
                painter.emplace(&image);
                painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
                painter->setPen(Qt::black);
            }
            const Face face = i % 3 == 2 ? Face::bold : Face::regular;
            const double size = i % 2 ? 16 : 13.37;
            // Origins at every quarter pixel and between.
            const QPointF origin(10 + 0.13 * double(i), 20 + 30 * double(i) + 0.37 * double(i % 4));
            const QList<QGlyphRun> runs = AnnotationText::glyphRuns(lines[i], size, face);
            GlyphOutlines::stroke(*painter, runs, origin, 4, Qt::white);
            for (const QGlyphRun& run : runs)
                painter->drawGlyphRun(origin, run);
        }
        return image;
    };
    const QImage own = draw(false, false);
    EXPECT_EQ(draw(true, false), own);
    EXPECT_EQ(draw(true, true), own);
}

TEST(AnnotationText, BreaksLinesByWordsAndAtLineFeeds)
{
    const double size = 20;
    const double oneTwo = AnnotationText::lineWidth(u"one two ", size);
    const QString text = QStringLiteral("one two three\n\nfour");
    const QList<AnnotationText::Line> lines = AnnotationText::breakLines(text, size, oneTwo + 1);
    QStringList texts;
    for (const AnnotationText::Line& line : lines)
        texts.append(text.mid(line.start, line.length));
    EXPECT_EQ(texts, (QStringList{"one two ", "three", "", "four"}));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_NEAR(lines[0].width, oneTwo, 0.01);  // the trailing space counts
    EXPECT_NEAR(lines[1].width, AnnotationText::lineWidth(u"three", size), 0.01);
    EXPECT_EQ(lines[2].width, 0);

    // A word wider than the frame is broken inside.
    const QList<AnnotationText::Line> narrow = AnnotationText::breakLines(u"Annotation", size, 40);
    EXPECT_GT(narrow.size(), 1);
    for (const AnnotationText::Line& line : narrow)
        EXPECT_LE(line.width, 40 + 0.01);
}

TEST(AnnotationText, FourThreadsMeasureWhatOneDoes)
{
    const QStringList lines{"Hello", "Pinned note, 42 × 7!", "注意 mixed", "العربية", "a  ", "Step 12"};
    const auto measureAll = [&] {
        QList<double> widths;
        for (const QString& line : lines)
            for (const double size : {8.0, 24.0, 40.5})
                for (const Face face : {Face::regular, Face::bold}) {
                    widths.append(AnnotationText::lineWidth(line, size, face));
                    widths.append(AnnotationText::breakLines(line, size, 60, face).size());
                    widths.append(AnnotationText::glyphRuns(line, size, face).size());
                }
        return widths;
    };
    const QList<double> expected = measureAll();
    std::vector<QList<double>> results(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&, i] {
            for (int round = 0; round < 5; ++round)
                results[std::size_t(i)] = measureAll();
        });
    for (std::thread& thread : threads)
        thread.join();
    for (const QList<double>& result : results)
        EXPECT_EQ(result, expected);
}

TEST(AnnotationText, ALongLineIsShapedOnlyWhereItIsShown)
{
    // 100,000 characters on one line at 20 pixels: about a million pixels
    // wide. A window of 500 pixels shapes a piece or two, wherever it lies,
    // and the glyphs it gives sit where the whole line's do.
    QString line;
    while (line.size() < 100'000)
        line += QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. ");
    line.resize(100'000);
    constexpr double size = 20;
    const QList<QGlyphRun> whole = AnnotationText::glyphRuns(line, size);
    QList<double> wholeX;
    for (const QGlyphRun& run : whole)
        for (const QPointF& position : run.positions())
            wholeX.append(position.x());
    ASSERT_GT(wholeX.size(), 90'000);
    EXPECT_NEAR(AnnotationText::lineWidth(line, size), wholeX.last(), 30);

    const double pieceWidth = AnnotationText::lineWidth(QStringView(line).first(AnnotationText::pieceLength), size);
    for (const double from : {0.0, 4321.0, 600'000.0}) {
        SCOPED_TRACE(from);
        int glyphs = 0;
        for (const QGlyphRun& run : AnnotationText::glyphRunsWithin(line, size, from, from + 500)) {
            for (const QPointF& position : run.positions()) {
                ++glyphs;
                EXPECT_GT(position.x(), from - pieceWidth - 50);
                EXPECT_LT(position.x(), from + 500 + pieceWidth + 50);
                // The same place as in the whole line.
                EXPECT_TRUE(std::binary_search(wholeX.begin(), wholeX.end(), position.x()));
            }
        }
        EXPECT_GT(glyphs, 0);
        EXPECT_LE(glyphs, 3 * AnnotationText::pieceLength);
    }
    // Past the line's end: nothing.
    EXPECT_TRUE(AnnotationText::glyphRunsWithin(line, size, 2e6, 2e6 + 500).isEmpty());
}
