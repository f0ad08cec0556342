#pragma once
// One dictionary entry, in full (the headword with its speak button and
// pronunciations, the word forms, the senses with their examples, the phrases,
// with translations where the entry carries them and they do not echo their
// source) or as one compact line (speak button, first pronunciation, first
// sense). Its owner can offer a bilingual version: a request button, or a small
// spinner while the owner fetches it. The view only displays; it has no margins
// or background of its own, its owner frames it.
//
// Colours come from the theme given, else from the panel colours of the widget
// tree (the stand-in for the desktop's own). Every text is shown as plain text:
// translations come from engines and must never be read as markup.
//
// Main thread.
#include "NebrikCore/Translation/DictionaryEntry.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

class WordSpeaker;

class DictionaryEntryView final : public QWidget {
public:
    struct Inputs {
        NebrikCore::DictionaryEntry entry;
        std::optional<PanelTheme> theme;
        bool compact = false;
        // The language of the text the word came from, for the speaker.
        std::optional<QString> detectedLanguage;
        bool isTranslating = false;
        // None hides the request button.
        std::function<void()> onRequestBilingual;
    };

    // The speaker and the scheduler (the spinner's frames) must outlive the view.
    DictionaryEntryView(Inputs inputs, WordSpeaker& speaker, Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    ~DictionaryEntryView() override;

    const Inputs& inputs() const { return m_inputs; }
    // Rebuilds the view from new inputs.
    void setInputs(Inputs inputs);

    enum class Role { primary, secondary, tertiary, accent, softAccent };
    QColor color(Role role) const;

private:
    void rebuild();
    QWidget* speakButton(int size);
    QWidget* headerRow();
    QWidget* formsRow();
    QWidget* senseBlock(const NebrikCore::DictionaryEntry::Sense& sense);
    QWidget* phrasesBlock();
    QWidget* compactRow();

    Inputs m_inputs;
    WordSpeaker& m_speaker;
    Platform::Scheduler& m_scheduler;
    QWidget* m_content = nullptr;
};

}  // namespace NebrikShared
