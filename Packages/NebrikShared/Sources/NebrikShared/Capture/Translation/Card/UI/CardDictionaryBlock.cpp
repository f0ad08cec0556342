#include "NebrikShared/Capture/Translation/Card/UI/CardDictionaryBlock.h"

#include "NebrikShared/Capture/Translation/Card/UI/CardScrollBars.h"
#include "NebrikShared/Shared/Translation/UI/DictionaryEntryView.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace NebrikShared {

CardDictionaryBlock::CardDictionaryBlock(WordSpeaker* speaker, Platform::Scheduler* scheduler, bool scrolls,
                                         QWidget* parent)
    : QWidget(parent), m_speaker(speaker), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("card-dictionary"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_divider = new QFrame(this);
    m_divider->setFixedHeight(1);
    auto* dividerRow = new QHBoxLayout;
    dividerRow->setContentsMargins(8, 0, 8, 0);
    dividerRow->addWidget(m_divider);
    column->addLayout(dividerRow);
    if (scrolls) {
        m_scroll = new QScrollArea(this);
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->viewport()->setAutoFillBackground(false);
        // The column's panel shows through, in both themes.
        m_scroll->setObjectName(QStringLiteral("dictionary-scroll"));
        m_scroll->viewport()->setObjectName(QStringLiteral("dictionary-viewport"));
        m_scroll->setStyleSheet(QStringLiteral("#dictionary-scroll, #dictionary-viewport, #dictionary-holder "
                                               "{ background: transparent; border: none; }"));
        column->addWidget(m_scroll, 1);
    }
    hide();
}

void CardDictionaryBlock::display(Shown shown)
{
    if (!shown.entry || !m_speaker || !m_scheduler) {
        setVisible(false);
        m_entry.reset();
        return;
    }
    const bool offers = bool(shown.onRequestBilingual);
    const bool same = m_view && m_entry == shown.entry && m_theme == shown.theme && m_language == shown.language &&
                      m_translating == shown.isTranslating && m_offersBilingual == offers;
    if (!same) {
        m_entry = shown.entry;
        m_theme = shown.theme;
        m_language = shown.language;
        m_translating = shown.isTranslating;
        m_offersBilingual = offers;
        DictionaryEntryView::Inputs inputs{*shown.entry,   shown.theme,         false,
                                           shown.language, shown.isTranslating, std::move(shown.onRequestBilingual)};
        QColor line = shown.theme.fgPrimary();
        line.setAlphaF(0.12);
        m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(line.name(QColor::HexArgb)));
        if (!m_view) {
            auto* holder = new QWidget;
            holder->setObjectName(QStringLiteral("dictionary-holder"));
            holder->setAutoFillBackground(false);
            auto* padded = new QVBoxLayout(holder);
            padded->setContentsMargins(8, 6, 8, 6);
            m_view = new DictionaryEntryView(std::move(inputs), *m_speaker, *m_scheduler, holder);
            padded->addWidget(m_view);
            padded->addStretch(1);
            if (m_scroll)
                m_scroll->setWidget(holder);
            else
                static_cast<QVBoxLayout*>(layout())->addWidget(holder);
        } else {
            m_view->setInputs(std::move(inputs));
        }
        if (m_scroll)
            themeScrollBars(*m_scroll, shown.theme);
    }
    setVisible(true);
}

}  // namespace NebrikShared
