#pragma once
// The annotation editor's translate mode: the picture's text recognised,
// translated and laid over it as translated-text elements, and what the
// translate row asks for. The picture read is the base with its mosaic and
// blur applied, so nothing a censor hides is printed back over it.
//
// Each run is one undo step; a result that arrives while a gesture, an inline
// edit or a run of small adjustments is open waits until it closes. The mode
// reaches the document only through `AnnotationDocumentAccess`; callbacks of
// runs that end after the mode is gone do nothing.
#include "NebrikAnnotation/AnnotationDocument.h"
#include "NebrikAnnotation/MosaicEngine.h"
#include "NebrikShared/Capture/Annotation/AnnotationTranslationCapability.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationDocumentAccess.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationEditHistory.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationRecognitionRun.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationSelection.h"

#include <QList>
#include <QUuid>
#include <memory>

namespace NebrikShared {

class AnnotationTranslateMode {
public:
    using TranslationConfiguration = NebrikCore::TranslationProviderConfiguration;
    using TranslationLanguagePair = NebrikCore::TranslationLanguagePair;

    AnnotationTranslateMode(AnnotationDocumentAccess& editor, AnnotationRecognitionRun& recognition,
                            AnnotationSelection& selection, AnnotationEditHistory& history,
                            Platform::Scheduler& scheduler, bool supportsTranslation);
    ~AnnotationTranslateMode();
    AnnotationTranslateMode(const AnnotationTranslateMode&) = delete;
    AnnotationTranslateMode& operator=(const AnnotationTranslateMode&) = delete;

    // What the translate button and Shift+T go through: this mode.
    std::unique_ptr<AnnotationTranslationCapability> capability();
    // Empty when a run can start now; else why not, in the user's language.
    QString translationUnavailableReason() const;
    // Enters translate mode (a first run when there is nothing to show) or leaves it.
    void toggleTranslate();
    QList<QUuid> translatedElementIDs() const;
    bool hasTranslations() const { return !translatedElementIDs().isEmpty(); }
    bool translationsHidden() const;
    bool translationsShown() const { return hasTranslations() && !translationsHidden(); }
    // The toolbar's second row is the translate row.
    bool showsTranslateRow() const;
    // Hides or shows every translation; no undo step.
    void setTranslationsHidden(bool hidden);
    void translateNow();
    void switchTranslateProvider(const TranslationConfiguration& configuration);
    void downloadLanguagePackAndRetry();
    // Every later translation of the process goes into `target`; translates again.
    void retranslate(const QString& target);
    // The translations as one text on the clipboard; false when there is none.
    bool copyTranslations();
    QList<TranslationConfiguration> translateProviders() const;
    static QString pairLabel(const TranslationLanguagePair& pair);

    // A held result lands once no edit is open any more.
    void scheduleHeldTranslation();

private:
    NebrikAnnotation::AnnotationDocument& document() const { return m_editor.document(); }
    void enter();
    void replaceTranslations(const QList<NebrikAnnotation::AnnotationElement>& elements);
    void lookUpWord(const QString& text);
    void applyHeldTranslation();
    void runFinished(TranslationPipeline::Result result, const std::shared_ptr<std::stop_source>& stop,
                     const std::shared_ptr<TranslationDiagnostics::Run>& run);
    void runSucceeded(const TranslationPipeline::Output& output,
                      const std::shared_ptr<TranslationDiagnostics::Run>& run);

    AnnotationDocumentAccess& m_editor;
    AnnotationRecognitionRun& m_recognition;
    AnnotationSelection& m_selection;
    AnnotationEditHistory& m_history;
    Platform::Scheduler& m_scheduler;
    bool m_supportsTranslation;
    // Callbacks hold it weakly: they find the mode gone once it is.
    std::shared_ptr<AnnotationTranslateMode*> m_self;
};

}  // namespace NebrikShared
