// A small program for the process tests and the benchmark: it reads the text
// of a picture, translates it offline through the translation service and
// lays it out, then prints one JSON object on standard output:
//   {"elements": [...], "translations": [...], "requests": [...] (the texts sent
//    to the engine, one per block), "sourceText", "translatedText",
//    "engineName", "providerID", "source", "target", "overflowCount",
//    "stages": ["<the run's lines of translation.log>", ...]}
// or {"error": "<case>"} with exit status 1 when the translation failed.
//
//   stikto-translate-image [--history <file>] <picture.png> <target language> [recognition language ...]
// Without recognition languages, the user's are used; without --history the
// history is kept in memory only.
#include "NebrikShared/Capture/PictureTranslation/TranslationPipeline.h"
#include "NebrikShared/Shared/Localization/LocalizationManager.h"
#include "NebrikShared/Shared/TextRecognition/VisionTextRecognizer.h"
#include "NebrikShared/Shared/Translation/TranslationDiagnostics.h"
#include "NebrikShared/Shared/Translation/TranslationEngineSupport.h"
#include "NebrikShared/Shared/Translation/TranslationHistoryStore.h"
#include "NebrikShared/Shared/Translation/TranslationService.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTimer>
#include <cstdio>

using namespace NebrikShared;

namespace {

void print(const QJsonObject& object)
{
    std::fputs(QJsonDocument(object).toJson(QJsonDocument::Indented).constData(), stdout);
    std::fflush(stdout);
}

qint64 logSize()
{
    return QFileInfo(TranslationDiagnostics::logURL().toLocalFile()).size();
}

// The lines of run `id` that this process added to translation.log from
// `offset` on (run numbers start afresh in every process), without their time
// of day.
QJsonArray runLines(int id, qint64 offset)
{
    QFile file(TranslationDiagnostics::logURL().toLocalFile());
    QJsonArray lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // A log this process's first line rotated starts afresh.
    if (file.size() >= offset)
        file.seek(offset);
    const QString prefix = QStringLiteral("run#%1 ").arg(id);
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        const qsizetype at = line.indexOf(prefix);
        if (at >= 0)
            lines.append(line.mid(at));
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments();
    QString historyPath;
    if (arguments.size() > 2 && arguments[1] == QLatin1String("--history")) {
        historyPath = arguments[2];
        arguments.remove(1, 2);
    }
    if (arguments.size() < 3) {
        std::fputs("usage: stikto-translate-image [--history <file>] <picture.png> <target language> "
                   "[recognition language ...]\n",
                   stderr);
        return 2;
    }
    const QImage picture(arguments[1]);
    if (picture.isNull()) {
        std::fprintf(stderr, "stikto-translate-image: cannot read %s\n", qPrintable(arguments[1]));
        return 2;
    }
    LocalizationManager::shared().apply(AppLanguage::en);

    Platform::SystemScheduler clock;
    TranslationHistoryStore history{{historyPath, [] { return true; }}, clock};
    TranslationEngineSupport support{CloudTranslationProvider::Services{}};
    TranslationService::Dependencies dependencies;
    dependencies.engine = [&support](const NebrikCore::TranslationProviderConfiguration& configuration,
                                     bool userInitiated) {
        return TranslationAvailability::engine(configuration, userInitiated, support);
    };
    dependencies.history = &history;
    TranslationService service(std::move(dependencies), clock);
    service.setSessionTargetOverride(arguments[2]);

    const std::optional<QStringList> languages =
        arguments.size() > 3 ? std::optional<QStringList>(arguments.mid(3)) : std::nullopt;
    const VisionTextRecognizer recognizer(languages);
    const qint64 logStart = logSize();
    const std::shared_ptr<TranslationDiagnostics::Run> run = TranslationDiagnostics::begin("editor", clock);
    int status = 0;

    const auto finish = [&](const TranslationPipeline::Result& result) {
        if (!result.output) {
            const std::optional<NebrikCore::TranslationError> error = result.error();
            run->end(QStringLiteral("error"));
            print({{"error",
                    error ? QString::fromLatin1(error->caseName()) : TranslationService::describe(result.failure)},
                   {"stages", runLines(run->id(), logStart)}});
            status = 1;
            app.quit();
            return;
        }
        const TranslationPipeline::Output& output = *result.output;
        run->end(QStringLiteral("ok"));
        QJsonArray elements;
        for (const NebrikAnnotation::AnnotationElement& element : output.elements)
            elements.append(element.toJson());
        QStringList sent;
        for (const NebrikCore::TranslationRequest& request : TranslationPipeline::requests(output.blocks))
            sent.append(request.text);
        print({{"elements", elements},
               {"translations", QJsonArray::fromStringList(output.translations)},
               {"requests", QJsonArray::fromStringList(sent)},
               {"sourceText", output.sourceText()},
               {"translatedText", output.translatedText()},
               {"engineName", output.engineName},
               {"providerID", output.providerID},
               {"source", output.pair.source ? QJsonValue(*output.pair.source) : QJsonValue()},
               {"target", output.pair.target},
               {"overflowCount", output.overflowCount},
               {"stages", runLines(run->id(), logStart)}});
        app.quit();
    };

    QTimer::singleShot(0, &app, [&] {
        const TranslationDiagnostics::CurrentRunBinding binding(run);
        TranslationPipeline::recognize(picture, recognizer, recognizer.resolvedLanguages(), &app,
                                       [&](QList<NebrikCore::TextBlock> blocks) {
                                           const TranslationDiagnostics::CurrentRunBinding bound(run);
                                           TranslationPipeline::translate(blocks, picture,
                                                                          TranslationPipeline::serviceCall(service), {},
                                                                          &app, finish);
                                       });
    });
    app.exec();
    return status;
}
