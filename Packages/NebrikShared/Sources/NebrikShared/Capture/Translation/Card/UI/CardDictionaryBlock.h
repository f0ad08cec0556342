#pragma once
// A dictionary entry inside a translation card: a divider, then the entry's
// view, in a scroll area of its own where the column has a fixed height (the
// side-by-side layout). Hidden while there is no entry or no speaker to
// pronounce it. Rebuilt only when what it shows changes.
#include "NebrikCore/Translation/DictionaryEntry.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QWidget>
#include <functional>
#include <optional>

class QFrame;
class QScrollArea;

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

class DictionaryEntryView;
class WordSpeaker;

class CardDictionaryBlock final : public QWidget {
    Q_OBJECT
public:
    struct Shown {
        std::optional<NebrikCore::DictionaryEntry> entry;
        PanelTheme theme;
        std::optional<QString> language;
        bool isTranslating = false;
        // None: no request for a bilingual entry.
        std::function<void()> onRequestBilingual;
    };
    CardDictionaryBlock(WordSpeaker* speaker, Platform::Scheduler* scheduler, bool scrolls, QWidget* parent = nullptr);
    void display(Shown shown);
    // The entry's view, none until an entry was shown.
    DictionaryEntryView* entryView() const { return m_view; }

private:
    WordSpeaker* m_speaker;
    Platform::Scheduler* m_scheduler;
    QFrame* m_divider;
    QScrollArea* m_scroll = nullptr;
    DictionaryEntryView* m_view = nullptr;
    std::optional<NebrikCore::DictionaryEntry> m_entry;
    PanelTheme m_theme;
    std::optional<QString> m_language;
    bool m_translating = false;
    bool m_offersBilingual = false;
};

}  // namespace NebrikShared
