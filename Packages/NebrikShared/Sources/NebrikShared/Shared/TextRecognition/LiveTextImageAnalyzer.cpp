#include "NebrikShared/Shared/TextRecognition/LiveTextImageAnalyzer.h"

#include "NebrikShared/Shared/TextRecognition/ImageAnalyzer.h"
#include "NebrikShared/Shared/TextRecognition/LiveTextOverlay.h"
#include "NebrikShared/Shared/TextRecognition/OCRLanguagePreference.h"

#include <QPointer>

namespace NebrikShared {

LiveTextImageAnalyzer::LiveTextImageAnalyzer(ImageAnalyzing& analyzer, QObject* parent)
    : QObject(parent), m_analyzer(analyzer)
{}

LiveTextImageAnalyzer::~LiveTextImageAnalyzer()
{
    m_chain.supersede();
}

void LiveTextImageAnalyzer::analyze(const QImage& image, LiveTextOverlay* overlay, std::function<void()> onAnalysis,
                                    std::function<void()> onFailure)
{
    if (!m_analyzer.isSupported())
        return;
    const qint64 number = m_chain.supersede();
    if (overlay)
        overlay->setAnalysis(std::nullopt);
    QPointer<LiveTextImageAnalyzer> self(this);
    QPointer<LiveTextOverlay> target(overlay);
    ImageAnalyzing* analyzer = &m_analyzer;
    const QStringList languages = OCRLanguagePreference::languages();
    m_chain.run([self, target, analyzer, number, image, languages, onAnalysis = std::move(onAnalysis),
                 onFailure = std::move(onFailure)](const Platform::TextRecognition::CancelFlag& cancelled,
                                                   std::function<void()> finished) {
        analyzer->analyze(image, languages, cancelled,
                          [self, target, number, cancelled, onAnalysis, onFailure,
                           finished](std::optional<ImageAnalysis> result) {
                              finished();
                              if (!self || self->generation() != number || cancelled->load() || !target)
                                  return;
                              if (!result) {
                                  if (onFailure)
                                      onFailure();
                                  return;
                              }
                              target->setAnalysis(std::move(result));
                              if (onAnalysis)
                                  onAnalysis();
                          });
    });
}

void LiveTextImageAnalyzer::clear(LiveTextOverlay* overlay)
{
    m_chain.supersede();
    if (overlay)
        overlay->setAnalysis(std::nullopt);
}

void LiveTextImageAnalyzer::cancel()
{
    m_chain.supersede();
}

}  // namespace NebrikShared
