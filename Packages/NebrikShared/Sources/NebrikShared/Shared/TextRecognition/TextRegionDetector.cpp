#include "NebrikShared/Shared/TextRecognition/TextRegionDetector.h"

#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"
#include "Platform/Concurrency/MainThread.h"
#include "Platform/Recognition/ImageBox.h"

#include <QPointer>

namespace NebrikShared {

namespace TR = Platform::TextRecognition;

namespace {

void recognizeOnWorker(const QImage& image, const QStringList& languages, const TR::CancelFlag& cancelled,
                       TextRegionDetector::Result done)
{
    TR::start([image, languages, cancelled, done = std::move(done)]() mutable {
        QList<QRectF> regions = TextRegionDetector::recognizeRegions(image, languages, cancelled);
        Platform::MainThread::post(
            [regions = std::move(regions), done = std::move(done)]() mutable { done(std::move(regions)); });
    });
}

}  // namespace

TextRegionDetector::TextRegionDetector(Recognizer recognizer, QObject* parent)
    : QObject(parent), m_recognizer(recognizer ? std::move(recognizer) : Recognizer(&recognizeOnWorker))
{}

TextRegionDetector::~TextRegionDetector()
{
    m_chain.supersede();
}

QList<QRectF> TextRegionDetector::recognizeRegions(const QImage& image, const QStringList& languages,
                                                   const TR::CancelFlag& cancelled)
{
    const auto lines = TR::recognize(image, TR::Request{TR::dataNamesFor(languages), false, cancelled});
    QList<QRectF> regions;
    for (const TR::Line& line : lines.value_or(QList<TR::Line>()))
        regions.append(Platform::ImageBox::normalized(line.box, image.size()));
    return regions;
}

void TextRegionDetector::detect(const QImage& image, Result onResult)
{
    const qint64 number = m_chain.supersede();
    onResult({});
    if (image.isNull())
        return;
    const QStringList languages = OCRLanguagePreference::languages();
    QPointer<TextRegionDetector> self(this);
    Recognizer recognizer = m_recognizer;
    m_chain.run([self, recognizer, number, image, languages,
                 onResult = std::move(onResult)](const TR::CancelFlag& cancelled, std::function<void()> finished) {
        recognizer(image, languages, cancelled, [self, number, cancelled, onResult, finished](QList<QRectF> regions) {
            finished();
            if (!self || self->generation() != number || cancelled->load())
                return;
            onResult(std::move(regions));
        });
    });
}

void TextRegionDetector::cancel()
{
    m_chain.supersede();
}

}  // namespace NebrikShared
