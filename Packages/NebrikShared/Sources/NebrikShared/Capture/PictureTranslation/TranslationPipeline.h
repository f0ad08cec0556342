#pragma once
// The text of a picture turned into translated-text elements: recognise its
// lines and group them into blocks (paragraphs, list items) in reading order,
// translate the blocks through the translation service in one call, one
// request per block with the block's index as its id, then lay each run of
// stacked blocks out over its source text in colours read from the picture.
// Nothing is kept between calls.
//
// Threads: recognition runs off the main thread in the recogniser. Requests,
// the service call and the joining of results happen on the main thread; the
// layout runs on the global thread pool with the caller's diagnostic run
// passed in, and its result comes back to the main thread. The colours need no
// translation: they are sampled on the pool while the engine works. A result is
// delivered only while the context object lives and the stop token has not
// been set; else it is dropped silently.
//
// Every step writes a stage line to the diagnostic run current when the call
// was made, if any.
#include "NebrikAnnotation/AnnotationElement.h"
#include "NebrikAnnotation/TranslatedTextLayout.h"
#include "NebrikCore/Translation/TextBlock.h"
#include "NebrikCore/Translation/TextRecognizing.h"
#include "NebrikCore/Translation/TranslationError.h"
#include "NebrikCore/Translation/TranslationLanguagePolicy.h"
#include "NebrikCore/Translation/TranslationProviderConfiguration.h"
#include "NebrikCore/Translation/TranslationProviding.h"
#include "NebrikShared/Capture/PictureTranslation/BackdropSampler.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnosticsRun.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class QObject;

namespace NebrikShared::TranslationPipeline {

struct Output {
    // One translated-text element per run of blocks, in run order.
    QList<NebrikAnnotation::AnnotationElement> elements;
    QList<NebrikCore::TextBlock> blocks;
    NebrikCore::TranslationLanguagePair pair;
    QString engineName;
    QString providerID;
    // One per block; a block the engine left out keeps its source text.
    QStringList translations;
    // Runs whose text did not fit even at the smallest size.
    int overflowCount = 0;

    // The layout-preserving text of the blocks, with and without translations.
    QString translatedText() const;
    QString sourceText() const;
};

struct Result {
    std::optional<Output> output;
    // A TranslationFailure, or whatever else the service passed on.
    std::exception_ptr failure;
    std::optional<NebrikCore::TranslationError> error() const;
};

// The service's translate(), or a stand-in.
using ServiceCall = std::function<void(TranslationService::Call, TranslationService::Completion)>;
ServiceCall serviceCall(TranslationService& service);

struct Options {
    // None: the engine of a new translation.
    std::optional<NebrikCore::TranslationProviderConfiguration> configuration;
    bool userInitiated = true;
    // Handed to the service only when there is exactly one block. Any thread.
    NebrikCore::TranslationProviding::PartialText onPartial;
    // Set: the result is dropped, and a layout not yet begun is skipped.
    std::stop_token stop;
};

// The blocks of the picture, possibly none; never fails. `languages` are
// those the recogniser will use, for the log. Main thread; `done` on the main
// thread unless the context is gone first.
void recognize(const QImage& image, const NebrikCore::TextRecognizing& recognizer, const QStringList& languages,
               QObject* context, std::function<void(QList<NebrikCore::TextBlock>)> done);
// With the system recogniser in the user's recognition languages.
void recognize(const QImage& image, QObject* context, std::function<void(QList<NebrikCore::TextBlock>)> done);

// The blocks translated and laid out over the picture they were read from.
// No blocks: fails at once with nothingToTranslate, before anything else.
// Main thread; `done` on the main thread, once, unless the context is gone
// or the stop token set first.
void translate(const QList<NebrikCore::TextBlock>& blocks, const QImage& image, const ServiceCall& service,
               Options options, QObject* context, std::function<void(Result)> done);

// The requests for the blocks: id = the index, text = the block's text, or its
// body when it begins with the block's own list marker.
QList<NebrikCore::TranslationRequest> requests(const QList<NebrikCore::TextBlock>& blocks);
// One translation per request, from the result with its id (the later one of
// two), else the request's own text.
QStringList translations(const QList<NebrikCore::TranslationRequest>& requests,
                         const QList<NebrikCore::TranslationResult>& results);

// The layout: one element per run of blocks, and how many runs overflowed.
// Pure but for the run's timers and stage line; any thread. Fitting has a time
// bound: runs still to fit once `layoutSeconds` have passed keep their own box
// at their starting size and count as overflowing, so a picture with a great
// many runs still gets its result (fitting one run of a bounded answer takes
// milliseconds; the bound stops only what no person would wait for).
inline constexpr double layoutSeconds = 5;
struct Layout {
    QList<NebrikAnnotation::AnnotationElement> elements;
    int overflows = 0;
};
Layout layout(const QList<NebrikCore::TextBlock>& blocks, const QStringList& translations, const QImage& image,
              const NebrikCore::TranslationLanguagePair& pair, const std::shared_ptr<TranslationDiagnostics::Run>& run);

// The backdrop and text colours of each run of blocks, in run order, made the
// same for runs on one background; adds to the run's "sample" timer. Any thread.
QList<BackdropSampler::Colors> runColors(const QList<NebrikCore::TextBlock>& blocks, const QImage& image,
                                         const std::shared_ptr<TranslationDiagnostics::Run>& run);
// The layout with the colours runColors() gave for the same blocks and picture.
Layout layout(const QList<NebrikCore::TextBlock>& blocks, const QStringList& translations, const QImage& image,
              const NebrikCore::TranslationLanguagePair& pair, const std::shared_ptr<TranslationDiagnostics::Run>& run,
              const QList<BackdropSampler::Colors>& colors);

// The room run `index` may grow into: the picture less 2 pixels' berth around
// the placed plates and the boxes of later runs (one cut per obstacle, the one
// leaving the most room), limited to 6 line heights or 0.6 of the width
// sideways and 2.5 line heights down; the run's own box always lies within it.
NebrikAnnotation::TranslatedTextLayout::Space space(qsizetype index, const QList<QRectF>& runBoxes,
                                                    const QSizeF& imageSize, const QList<QRectF>& placed,
                                                    double lineHeight);

}  // namespace NebrikShared::TranslationPipeline
