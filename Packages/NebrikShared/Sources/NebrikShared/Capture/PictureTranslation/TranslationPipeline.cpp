#include "NebrikShared/Capture/PictureTranslation/TranslationPipeline.h"

#include "NebrikCore/Translation/ListMarker.h"
#include "NebrikCore/Translation/RecognizedLine.h"
#include "NebrikCore/Translation/TextBlockGrouping.h"
#include "NebrikCore/Translation/TextBlockLayoutText.h"
#include "NebrikShared/Shared/TextRecognition/VisionTextRecognizer.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "Platform/Text/UnicodeText.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <future>

namespace NebrikShared::TranslationPipeline {

using NebrikCore::TextBlock;
using NebrikCore::TranslationError;
using NebrikCore::TranslationFailure;
using NebrikCore::TranslationRequest;
using NebrikCore::TranslationResult;
using RunPointer = std::shared_ptr<TranslationDiagnostics::Run>;

namespace {

void stage(const RunPointer& run, const QString& name, const QString& detail)
{
    if (run)
        run->stage(name, detail);
}

// True while a result may still be delivered: the context (when one was
// given) lives and no stop was asked for. Main thread.
// Shared so that the worker copies only the pointer, never the QPointer.
std::shared_ptr<const std::function<bool()>> deliverable(QObject* context, std::stop_token stop)
{
    return std::make_shared<const std::function<bool()>>(
        [guard = QPointer<QObject>(context), bound = context != nullptr, stop = std::move(stop)] {
            return (!bound || !guard.isNull()) && !stop.stop_requested();
        });
}

// The runs' colours, made once by whichever comes first: the task sampling
// while the engine works, or the layout. The one that claims them makes them,
// so the layout never waits for a task that has not begun. They are timed
// without the diagnostic run: the task may outlive the caller and its clock,
// and only the layout adds the time to the run.
class SharedColors {
public:
    struct Sampled {
        QList<BackdropSampler::Colors> colors;
        double seconds = 0;
    };

    Sampled get(const QList<TextBlock>& blocks, const QImage& image)
    {
        if (m_claimed.exchange(true))
            return m_ready.get();
        const auto started = std::chrono::steady_clock::now();
        Sampled sampled{runColors(blocks, image, nullptr), 0};
        sampled.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        m_made.set_value(sampled);
        return sampled;
    }

private:
    std::atomic<bool> m_claimed = false;
    std::promise<Sampled> m_made;
    std::shared_future<Sampled> m_ready = m_made.get_future().share();
};

}  // namespace

QString Output::translatedText() const
{
    return NebrikCore::TextBlockLayoutText::render(blocks, translations);
}

QString Output::sourceText() const
{
    return NebrikCore::TextBlockLayoutText::render(blocks);
}

std::optional<TranslationError> Result::error() const
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const TranslationFailure& thrown) {
        return thrown.error();
    } catch (...) {
        return std::nullopt;
    }
}

ServiceCall serviceCall(TranslationService& service)
{
    return [&service](TranslationService::Call call, TranslationService::Completion done) {
        service.translate(std::move(call), std::move(done));
    };
}

void recognize(const QImage& image, const NebrikCore::TextRecognizing& recognizer, const QStringList& languages,
               QObject* context, std::function<void(QList<TextBlock>)> done)
{
    const RunPointer run = TranslationDiagnostics::current();
    stage(run, QStringLiteral("ocr.begin"),
          QStringLiteral("%1x%2px languages=%3").arg(image.width()).arg(image.height()).arg(languages.join(',')));
    const QSizeF size(image.width(), image.height());
    recognizer.recognizeLines(image, context,
                              [run, size, done = std::move(done)](const QList<NebrikCore::RecognizedLine>& lines) {
                                  stage(run, QStringLiteral("ocr.vision"),
                                        QStringLiteral("%1 line(s)").arg(lines.size()));
                                  QList<TextBlock> blocks = NebrikCore::TextBlockGrouping::group(lines, size);
                                  qsizetype characters = 0;
                                  for (const TextBlock& block : blocks)
                                      characters += Platform::UnicodeText::graphemeCount(block.text);
                                  stage(run, QStringLiteral("ocr.group"),
                                        QStringLiteral("%1 block(s), %2 char(s)").arg(blocks.size()).arg(characters));
                                  done(std::move(blocks));
                              });
}

void recognize(const QImage& image, QObject* context, std::function<void(QList<TextBlock>)> done)
{
    const VisionTextRecognizer recognizer;
    recognize(image, recognizer, recognizer.resolvedLanguages(), context, std::move(done));
}

QList<TranslationRequest> requests(const QList<TextBlock>& blocks)
{
    QList<TranslationRequest> result;
    result.reserve(blocks.size());
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const TextBlock& block = blocks[i];
        QString text = block.text;
        if (block.marker) {
            const std::optional<NebrikCore::ListMarker::Split> split = NebrikCore::ListMarker::split(block.text);
            if (split && split->marker == *block.marker)
                text = split->body;
        }
        result.append({QString::number(i), text});
    }
    return result;
}

QStringList translations(const QList<TranslationRequest>& requests, const QList<TranslationResult>& results)
{
    QHash<QString, QString> byID;
    for (const TranslationResult& result : results)
        byID.insert(result.id, result.targetText);  // a later result with the same id wins
    QStringList translated;
    translated.reserve(requests.size());
    for (const TranslationRequest& request : requests)
        translated.append(byID.value(request.id, request.text));
    return translated;
}

void translate(const QList<TextBlock>& blocks, const QImage& image, const ServiceCall& service, Options options,
               QObject* context, std::function<void(Result)> done)
{
    if (blocks.isEmpty()) {
        done(Result{std::nullopt, std::make_exception_ptr(
                                      TranslationFailure(TranslationError{TranslationError::NothingToTranslate{}}))});
        return;
    }
    const RunPointer run = TranslationDiagnostics::current();
    QList<TranslationRequest> built = requests(blocks);

    TranslationService::Call call;
    call.requests = built;
    call.configuration = options.configuration;
    call.detectionSample = NebrikCore::TextBlockLayoutText::render(blocks);
    call.userInitiated = options.userInitiated;
    call.records = true;
    if (blocks.size() == 1)
        call.onPartial = options.onPartial;

    const auto colors = std::make_shared<SharedColors>();
    QThreadPool::globalInstance()->start([colors, blocks, image, stop = options.stop] {
        if (!stop.stop_requested())
            colors->get(blocks, image);
    });

    const auto alive = deliverable(context, options.stop);
    service(std::move(call),
            [=, done = std::move(done), stop = options.stop](const TranslationService::Result& answer) {
                if (!(*alive)())
                    return;
                if (!answer.outcome) {
                    done(Result{std::nullopt, answer.failure});
                    return;
                }
                const TranslationService::Outcome& outcome = *answer.outcome;
                stage(run, QStringLiteral("service.done"),
                      QStringLiteral("%1 result(s) via %2").arg(outcome.results.size()).arg(outcome.engineName));
                Output output;
                output.blocks = blocks;
                output.pair = outcome.pair;
                output.engineName = outcome.engineName;
                output.providerID = outcome.providerID;
                output.translations = translations(built, outcome.results);

                // The layout samples pixels and shapes text: off the main thread. It
                // gets values and the run, never the caller's binding.
                QThreadPool::globalInstance()->start([=, output = std::move(output)]() mutable {
                    if (stop.stop_requested())
                        return;
                    const SharedColors::Sampled sampled = colors->get(output.blocks, image);
                    if (run)
                        run->addTime(QStringLiteral("sample"), sampled.seconds);
                    Layout made = layout(output.blocks, output.translations, image, output.pair, run, sampled.colors);
                    output.elements = std::move(made.elements);
                    output.overflowCount = made.overflows;
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [=, output = std::move(output)]() mutable {
                            if (!(*alive)())
                                return;
                            stage(run, QStringLiteral("layout"),
                                  QStringLiteral("%1 element(s), %2 overflow(s)")
                                      .arg(output.elements.size())
                                      .arg(output.overflowCount));
                            done(Result{std::move(output), nullptr});
                        },
                        Qt::QueuedConnection);
                });
            });
}

}  // namespace NebrikShared::TranslationPipeline
