#include "NebrikShared/Shared/Translation/UI/DictionaryEntryView.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/DictionaryEntryContent.h"
#include "NebrikShared/Shared/Translation/WordSpeaker.h"
#include "NebrikShared/Shared/UI/AccentColor.h"
#include "NebrikShared/Shared/UI/ProgressSpinner.h"
#include "NebrikShared/Shared/UI/SemanticColors.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"
#include "Platform/Concurrency/Scheduler.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace NebrikShared {

using NebrikCore::DictionaryEntry;
using Role = DictionaryEntryView::Role;

namespace {

QFont textFont(const QWidget& widget, int size, QFont::Weight weight = QFont::Normal, bool serif = false,
               bool italic = false)
{
    QFont font = widget.font();
    if (serif) {
        font.setFamilies({QStringLiteral("Nimbus Roman"), QStringLiteral("DejaVu Serif")});
        font.setStyleHint(QFont::Serif);
    }
    font.setPixelSize(size);
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

QLabel* textLabel(const QString& text, const QFont& font, const QColor& color, bool wraps, bool selectable)
{
    auto* label = new QLabel;
    // Never markup: translations come from engines.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
    label->setWordWrap(wraps);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (wraps) {
        // As tall as its lines at the width it gets, never taller.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        label->setSizePolicy(policy);
    }
    return label;
}

// One line, cut at its end with an ellipsis when it does not fit.
class ElidedLabel final : public QWidget {
public:
    ElidedLabel(QString text, const QFont& font, QColor color) : m_text(std::move(text)), m_color(std::move(color))
    {
        setFont(font);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return {int(std::ceil(metrics.horizontalAdvance(m_text))), int(std::ceil(metrics.height()))};
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
    QString shownText() const { return QFontMetricsF(font()).elidedText(m_text, Qt::ElideRight, width()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(m_color);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownText());
    }

private:
    QString m_text;
    QColor m_color;
};

// The speaker symbol in a square of size + 8 that takes clicks everywhere.
class SpeakButton final : public QAbstractButton {
public:
    SpeakButton(int size, const QString& headword, WordSpeaker& speaker, QColor accent, QColor secondary)
        : m_size(size)
        , m_headword(headword)
        , m_speaker(speaker)
        , m_accent(std::move(accent))
        , m_secondary(std::move(secondary))
    {
        setFixedSize(size + 8, size + 8);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setToolTip(L(QStringLiteral("dict.speak")));
        setAccessibleName(L(QStringLiteral("dict.speak")));
        connect(&speaker, &WordSpeaker::speakingChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const bool reading = m_speaker.isSpeaking(m_headword);
        const QString symbol = reading ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.wave.2");
        const QRectF box(QPointF(4, 4), QSizeF(m_size, m_size));
        SymbolImage::paint(painter, symbol, box, reading ? m_accent : m_secondary);
    }

private:
    int m_size;
    QString m_headword;
    WordSpeaker& m_speaker;
    QColor m_accent;
    QColor m_secondary;
};

// The bilingual request: accent text on a soft accent rounded rectangle.
class PillButton final : public QAbstractButton {
public:
    PillButton(const QString& title, const QFont& font, QColor ink, QColor fill)
        : m_ink(std::move(ink)), m_fill(std::move(fill))
    {
        setText(title);
        setFont(font);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        const QFontMetricsF metrics(font);
        setFixedSize(int(std::ceil(metrics.horizontalAdvance(title))) + 12, int(std::ceil(metrics.height())) + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 5, 5);
        painter.fillPath(shape, m_fill);
        painter.setPen(m_ink);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_ink;
    QColor m_fill;
};

QHBoxLayout* row(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

}  // namespace

DictionaryEntryView::DictionaryEntryView(Inputs inputs, WordSpeaker& speaker, Platform::Scheduler& scheduler,
                                         QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_speaker(speaker), m_scheduler(scheduler)
{
    auto* layout = column(this, 0);
    layout->setSizeConstraint(QLayout::SetDefaultConstraint);
    rebuild();
}

DictionaryEntryView::~DictionaryEntryView() = default;

void DictionaryEntryView::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    rebuild();
}

QColor DictionaryEntryView::color(Role role) const
{
    if (m_inputs.theme) {
        const PanelTheme& theme = *m_inputs.theme;
        switch (role) {
        case Role::primary: return theme.fgPrimary();
        case Role::secondary: return theme.fgSecondary();
        case Role::tertiary: return theme.fgTertiary();
        case Role::accent: return colorFromHex(hex(theme.accentColor));
        case Role::softAccent: return theme.accentSoft();
        }
    }
    const SemanticColors system = semanticColors(this);
    switch (role) {
    case Role::primary: return system.primary();
    case Role::secondary: return system.secondary();
    case Role::tertiary: return system.secondary(0.7);
    case Role::accent: return system.accent;
    case Role::softAccent: return system.accentAt(0.18);
    }
    return system.primary();
}

void DictionaryEntryView::rebuild()
{
    // Later, not now: the owner may pass new inputs from a click on one of
    // the buttons inside the old content.
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    if (m_inputs.compact) {
        auto* layout = row(m_content, 0);
        layout->addWidget(compactRow());
        return;
    }
    auto* layout = column(m_content, 8);
    layout->addWidget(headerRow());
    if (!m_inputs.entry.forms.isEmpty())
        layout->addWidget(formsRow());
    for (const DictionaryEntry::Sense& sense : m_inputs.entry.senses)
        layout->addWidget(senseBlock(sense));
    if (!m_inputs.entry.phrases.isEmpty())
        layout->addWidget(phrasesBlock());
    layout->addStretch(1);
}

QWidget* DictionaryEntryView::speakButton(int size)
{
    auto* button =
        new SpeakButton(size, m_inputs.entry.headword, m_speaker, color(Role::accent), color(Role::secondary));
    connect(button, &QAbstractButton::clicked, this,
            [this] { m_speaker.toggle(m_inputs.entry.headword, m_inputs.detectedLanguage); });
    return button;
}

QWidget* DictionaryEntryView::headerRow()
{
    auto* header = new QWidget;
    auto* layout = row(header, 8);
    layout->addWidget(textLabel(m_inputs.entry.headword, textFont(*this, 14, QFont::DemiBold), color(Role::primary),
                                false, false),
                      0, Qt::AlignVCenter);
    layout->addWidget(speakButton(12), 0, Qt::AlignVCenter);
    for (const DictionaryEntry::Phonetic& phonetic : m_inputs.entry.phonetics) {
        auto* pronunciation = new QWidget;
        auto* inner = row(pronunciation, 3);
        if (!phonetic.label.isEmpty())
            inner->addWidget(textLabel(phonetic.label, textFont(*this, 9, QFont::Medium), color(Role::tertiary), false,
                                       false),
                             0, Qt::AlignVCenter);
        inner->addWidget(textLabel(u'/' + phonetic.value + u'/', textFont(*this, 12, QFont::Normal, true),
                                   color(Role::secondary), false, true),
                         0, Qt::AlignVCenter);
        layout->addWidget(pronunciation, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    layout->addSpacing(4);
    if (m_inputs.isTranslating) {
        layout->addWidget(new ProgressSpinner(m_scheduler, color(Role::secondary)), 0, Qt::AlignVCenter);
    } else if (m_inputs.onRequestBilingual) {
        auto* request = new PillButton(L(QStringLiteral("dict.bilingual")), textFont(*this, 10, QFont::Medium),
                                       color(Role::accent), color(Role::softAccent));
        request->setToolTip(L(QStringLiteral("dict.bilingual.help")));
        connect(request, &QAbstractButton::clicked, this, [this] {
            if (m_inputs.onRequestBilingual)
                m_inputs.onRequestBilingual();
        });
        layout->addWidget(request, 0, Qt::AlignVCenter);
    }
    return header;
}

QWidget* DictionaryEntryView::formsRow()
{
    auto* forms = new QWidget;
    auto* layout = row(forms, 6);
    for (const DictionaryEntry::WordForm& form : m_inputs.entry.forms) {
        auto* item = new QWidget;
        auto* inner = row(item, 3);
        if (!form.label.isEmpty())
            inner->addWidget(textLabel(form.label, textFont(*this, 9), color(Role::tertiary), false, false), 0,
                             Qt::AlignVCenter);
        inner->addWidget(textLabel(form.value, textFont(*this, 11, QFont::Medium), color(Role::secondary), false, true),
                         0, Qt::AlignVCenter);
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    return forms;
}

QWidget* DictionaryEntryView::senseBlock(const DictionaryEntry::Sense& sense)
{
    auto* block = new QWidget;
    auto* layout = column(block, 3);
    // The definition beside the part of speech, its translation below it at
    // the same indent.
    auto* texts = new QWidget;
    auto* textsLayout = column(texts, 2);
    auto* line = new QWidget;
    auto* lineLayout = row(line, 5);
    int indent = 0;
    if (!sense.partOfSpeech.isEmpty()) {
        // On the definition's first baseline: lowered by the difference of the
        // two fonts' ascents.
        const QFont partFont = textFont(*this, 10, QFont::Medium);
        auto* part = textLabel(sense.partOfSpeech, partFont, color(Role::accent), false, false);
        const double drop = QFontMetricsF(textFont(*this, 12)).ascent() - QFontMetricsF(partFont).ascent();
        part->setContentsMargins(0, std::max(0, int(std::lround(drop))), 0, 0);
        lineLayout->addWidget(part, 0, Qt::AlignTop);
        indent = part->sizeHint().width() + lineLayout->spacing();
    }
    lineLayout->addWidget(textLabel(sense.definition, textFont(*this, 12), color(Role::primary), true, false), 1);
    textsLayout->addWidget(line);
    if (const std::optional<QString> translation =
            DictionaryEntryContent::shownTranslation(sense.translation, sense.definition)) {
        auto* translated = new QWidget;
        auto* translatedLayout = row(translated, 0);
        translatedLayout->setContentsMargins(indent, 0, 0, 0);
        translatedLayout->addWidget(textLabel(*translation, textFont(*this, 12), color(Role::secondary), true, false),
                                    1);
        textsLayout->addWidget(translated);
    }
    layout->addWidget(texts);
    for (const DictionaryEntry::Example& example : sense.examples) {
        auto* item = new QWidget;
        auto* inner = column(item, 1);
        inner->setContentsMargins(8, 0, 0, 0);
        inner->addWidget(textLabel(example.text, textFont(*this, 11, QFont::Normal, true, true), color(Role::secondary),
                                   true, false));
        if (const std::optional<QString> translation =
                DictionaryEntryContent::shownTranslation(example.translation, example.text))
            inner->addWidget(textLabel(*translation, textFont(*this, 11), color(Role::tertiary), true, false));
        layout->addWidget(item);
    }
    return block;
}

QWidget* DictionaryEntryView::phrasesBlock()
{
    auto* block = new QWidget;
    auto* layout = column(block, 3);
    layout->addWidget(textLabel(L(QStringLiteral("dict.phrases")), textFont(*this, 9, QFont::DemiBold),
                                color(Role::tertiary), false, false));
    for (const DictionaryEntry::Phrase& phrase : m_inputs.entry.phrases) {
        auto* item = new QWidget;
        auto* inner = column(item, 1);
        inner->addWidget(textLabel(phrase.text, textFont(*this, 11), color(Role::primary), true, false));
        if (const std::optional<QString> translation =
                DictionaryEntryContent::shownTranslation(phrase.translation, phrase.text))
            inner->addWidget(textLabel(*translation, textFont(*this, 11), color(Role::secondary), true, false));
        layout->addWidget(item);
    }
    return block;
}

QWidget* DictionaryEntryView::compactRow()
{
    auto* line = new QWidget;
    auto* layout = row(line, 6);
    layout->addWidget(speakButton(10), 0, Qt::AlignVCenter);
    const DictionaryEntryContent::CompactLine content = DictionaryEntryContent::compactLine(m_inputs.entry);
    if (content.phonetic)
        layout->addWidget(textLabel(u'/' + *content.phonetic + u'/', textFont(*this, 11, QFont::Normal, true),
                                    color(Role::secondary), false, false),
                          0, Qt::AlignVCenter);
    if (content.partOfSpeech && !content.partOfSpeech->isEmpty())
        layout->addWidget(textLabel(*content.partOfSpeech, textFont(*this, 10, QFont::Medium), color(Role::accent),
                                    false, false),
                          0, Qt::AlignVCenter);
    if (content.text)
        layout->addWidget(new ElidedLabel(*content.text, textFont(*this, 11), color(Role::primary)), 1,
                          Qt::AlignVCenter);
    else
        layout->addStretch(1);
    return line;
}

}  // namespace NebrikShared
