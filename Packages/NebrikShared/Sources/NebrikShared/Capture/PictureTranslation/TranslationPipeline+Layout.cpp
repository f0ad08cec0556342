#include "NebrikAnnotation/AnnotationKind.h"
#include "NebrikAnnotation/AnnotationStyle.h"
#include "NebrikAnnotation/Geometry.h"
#include "NebrikAnnotation/TranslatedBlock.h"
#include "NebrikCore/Translation/TextBlockGrouping.h"
#include "NebrikCore/Translation/TextBlockLayoutText.h"
#include "NebrikCore/Translation/TextBlockRuns.h"
#include "NebrikShared/Capture/PictureTranslation/BackdropSampler.h"
#include "NebrikShared/Capture/PictureTranslation/TranslationPipeline.h"

#include <QElapsedTimer>
#include <QUuid>
#include <algorithm>
#include <limits>

namespace NebrikShared::TranslationPipeline {

using NebrikAnnotation::AnnotationElement;
using NebrikAnnotation::AnnotationStyle;
using NebrikAnnotation::TranslatedTextLayout::Space;
using NebrikCore::TextBlock;

namespace {

// Cuts stop this far short of an obstacle; an overlap up to `slack` still
// counts as lying beside the box.
constexpr double berth = 2;
constexpr double slack = 0.5;
constexpr double widthGrowthLines = 6;
// 1.6 − 1 as a double: a hair above 0.6.
constexpr double widthGrowthRatio = 1.6 - 1;
constexpr double heightGrowthLines = 2.5;

AnnotationStyle plateStyle(const BackdropSampler::Colors& colors, double fontSize)
{
    AnnotationStyle style;
    style.strokeColor = colors.foreground;
    style.fillColor = colors.backdrop;
    style.lineWidth = 4;
    style.opacity = 1;
    style.cornerRadius = 0;
    style.fontSize = fontSize;
    style.textOutline = false;
    return style;
}

}  // namespace

Space space(qsizetype index, const QList<QRectF>& runBoxes, const QSizeF& imageSize, const QList<QRectF>& placed,
            double lineHeight)
{
    const QRectF box = runBoxes.at(index).normalized();
    double top = 0;
    double bottom = imageSize.height();
    double left = 0;
    double right = imageSize.width();

    QList<QRectF> obstacles = placed;
    for (qsizetype i = index + 1; i < runBoxes.size(); ++i)
        obstacles.append(runBoxes[i].normalized());

    for (const QRectF& raw : obstacles) {
        const QRectF o = raw.normalized();
        const QRectF free(left, top, right - left, bottom - top);
        if (!free.normalized().intersects(o))
            continue;
        double best = -1;
        int chosen = 0;
        if (o.top() >= box.bottom() - slack) {
            const double area = (right - left) * (std::min(o.top() - berth, bottom) - top);
            if (area > best)
                best = area, chosen = 1;
        }
        if (o.bottom() <= box.top() + slack) {
            const double area = (right - left) * (bottom - std::max(o.bottom() + berth, top));
            if (area > best)
                best = area, chosen = 2;
        }
        if (o.left() >= box.right() - slack) {
            const double area = (std::min(o.left() - berth, right) - left) * (bottom - top);
            if (area > best)
                best = area, chosen = 3;
        }
        if (o.right() <= box.left() + slack) {
            const double area = (right - std::max(o.right() + berth, left)) * (bottom - top);
            if (area > best)
                best = area, chosen = 4;
        }
        switch (chosen) {
        case 1: bottom = std::min(bottom, o.top() - berth); break;
        case 2: top = std::max(top, o.bottom() + berth); break;
        case 3: right = std::min(right, o.left() - berth); break;
        case 4: left = std::max(left, o.right() + berth); break;
        default: break;
        }
    }

    const double lh = lineHeight > 0 ? lineHeight : box.height();
    const double extraWidth = std::min(widthGrowthLines * lh, box.width() * widthGrowthRatio);
    right = std::min(right, box.left() + box.width() + extraWidth);
    left = std::max(left, right - (box.width() + extraWidth));
    const double grownHeight = box.height() + heightGrowthLines * lh;
    bottom = std::min(bottom, box.top() + grownHeight);
    top = std::max(top, bottom - grownHeight);

    return {std::min(top, box.top()), std::max(bottom, box.bottom()), std::min(left, box.left()),
            std::max(right, box.right())};
}

namespace {

QList<QRectF> runBoxes(const QList<QList<qsizetype>>& runs, const QList<TextBlock>& blocks)
{
    QList<QRectF> boxes;
    boxes.reserve(runs.size());
    for (const QList<qsizetype>& indices : runs)
        boxes.append(NebrikCore::TextBlockRuns::box(indices, blocks));
    return boxes;
}

// Timed by the run's own clock; nothing to time without a run.
double secondsNow(const std::shared_ptr<TranslationDiagnostics::Run>& run)
{
    return run ? run->clockSeconds() : 0.0;
}

}  // namespace

QList<BackdropSampler::Colors> runColors(const QList<TextBlock>& blocks, const QImage& image,
                                         const std::shared_ptr<TranslationDiagnostics::Run>& run)
{
    const double started = secondsNow(run);
    QList<BackdropSampler::Colors> sampled;
    for (const QRectF& box : runBoxes(NebrikCore::TextBlockRuns::group(blocks), blocks))
        sampled.append(BackdropSampler::colors(image, box));
    QList<BackdropSampler::Colors> colors = BackdropSampler::unified(sampled, BackdropSampler::sameBackgroundTolerance);
    if (run)
        run->addTime(QStringLiteral("sample"), secondsNow(run) - started);
    return colors;
}

Layout layout(const QList<TextBlock>& blocks, const QStringList& translations, const QImage& image,
              const NebrikCore::TranslationLanguagePair& pair, const std::shared_ptr<TranslationDiagnostics::Run>& run)
{
    return layout(blocks, translations, image, pair, run, runColors(blocks, image, run));
}

Layout layout(const QList<TextBlock>& blocks, const QStringList& translations, const QImage& image,
              const NebrikCore::TranslationLanguagePair& pair, const std::shared_ptr<TranslationDiagnostics::Run>& run,
              const QList<BackdropSampler::Colors>& colors)
{
    const QSizeF imageSize(image.width(), image.height());
    const QList<QList<qsizetype>> runs = NebrikCore::TextBlockRuns::group(blocks);
    const QList<QRectF> boxes = runBoxes(runs, blocks);

    Layout result;
    QList<QRectF> placed;
    QElapsedTimer fitting;
    fitting.start();
    for (qsizetype i = 0; i < runs.size(); ++i) {
        QList<TextBlock> runBlocks;
        QStringList runTranslations;
        double lineHeight = std::numeric_limits<double>::infinity();
        for (const qsizetype index : runs[i]) {
            runBlocks.append(blocks[index]);
            runTranslations.append(translations.value(index, blocks[index].text));
            lineHeight = std::min(lineHeight, blocks[index].lineHeight);
        }
        if (runBlocks.isEmpty())
            lineHeight = 0;
        NebrikAnnotation::TranslatedBlock block;
        block.source = NebrikCore::TextBlockLayoutText::render(runBlocks);
        block.target = NebrikCore::TextBlockLayoutText::render(runBlocks, runTranslations);
        block.sourceLanguage = pair.source;
        block.targetLanguage = pair.target;
        const bool isCJK = NebrikCore::TextBlockGrouping::isPredominantlyCJK(block.target);
        const double startingSize = NebrikAnnotation::TranslatedTextLayout::startingFontSize(lineHeight, isCJK);

        const double started = secondsNow(run);
        NebrikAnnotation::TranslatedTextLayout::Fit fit{startingSize, boxes[i], true};
        if (fitting.elapsed() < qint64(layoutSeconds * 1000)) {
            const Space room = space(i, boxes, imageSize, placed, lineHeight);
            fit = NebrikAnnotation::TranslatedTextLayout::fit(block.target, boxes[i], startingSize, room);
        }
        if (run)
            run->addTime(QStringLiteral("fit"), secondsNow(run) - started);
        if (fit.overflows)
            ++result.overflows;
        placed.append(fit.box);
        result.elements.append(
            AnnotationElement{QUuid::createUuid(), NebrikAnnotation::AnnotationKind::translatedText(std::move(block)),
                              NebrikAnnotation::Geometry::rect(fit.box), plateStyle(colors.value(i), fit.fontSize)});
    }
    if (run)
        run->stage(QStringLiteral("layout.runs"),
                   QStringLiteral("%1 block(s) \u2192 %2 element(s)").arg(blocks.size()).arg(runs.size()));
    return result;
}

}  // namespace NebrikShared::TranslationPipeline
