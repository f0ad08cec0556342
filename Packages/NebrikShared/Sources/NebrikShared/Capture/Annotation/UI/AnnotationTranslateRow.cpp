#include "NebrikShared/Capture/Annotation/UI/AnnotationTranslateRow.h"

#include "NebrikShared/Capture/Annotation/AnnotationEditorController.h"
#include "NebrikShared/Capture/Annotation/UI/BarButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarMenuButton.h"
#include "NebrikShared/Capture/Annotation/UI/BarTooltip.h"
#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Translation/DictionaryEntryContent.h"
#include "NebrikShared/Shared/Translation/UI/DictionaryEntryView.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <variant>

namespace NebrikShared {

namespace Model = AnnotationTranslateRowModel;

namespace {

constexpr int buttonSide = 34;
const QColor errorColor(255, 59, 48);
const QColor copiedTint(52, 199, 89);

QList<BarMenuEntry> barEntries(const QList<Model::MenuEntry>& entries)
{
    QList<BarMenuEntry> converted;
    for (const Model::MenuEntry& entry : entries)
        converted.append({entry.title, entry.isChecked, entry.isEnabled, entry.action});
    return converted;
}

// The status: its one or two lines at a step that keeps two of them within
// the row's 28 points, whatever the script (a CJK font's own line height
// would not).
class StatusLabel final : public QLabel {
public:
    using QLabel::QLabel;
    static constexpr int lineStep = 14;

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        double width = 0;
        const QStringList lines = text().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        return {int(std::ceil(width)), int(lines.size()) * lineStep};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QStringList lines = text().split(QLatin1Char('\n'));
        const double top = (height() - double(lines.size()) * lineStep) / 2;
        for (qsizetype i = 0; i < lines.size(); ++i)
            painter.drawText(QRectF(0, top + double(i) * lineStep, width(), lineStep),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
    }
};

// The compact dictionary line as one text: "/pronunciation/ noun sense".
QString compactLineText(const NebrikCore::DictionaryEntry& entry)
{
    const DictionaryEntryContent::CompactLine line = DictionaryEntryContent::compactLine(entry);
    QStringList parts{entry.headword};
    if (line.phonetic)
        parts.append(QLatin1Char('/') + *line.phonetic + QLatin1Char('/'));
    if (line.partOfSpeech && !line.partOfSpeech->isEmpty())
        parts.append(*line.partOfSpeech);
    if (line.text)
        parts.append(*line.text);
    return parts.join(QLatin1Char(' '));
}

}  // namespace

AnnotationTranslateRow::AnnotationTranslateRow(AnnotationEditorController& controller, Services services,
                                               QWidget* parent)
    : QWidget(parent), m_controller(&controller), m_services(std::move(services))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    m_status = new StatusLabel(this);
    m_status->setTextFormat(Qt::PlainText);
    QFont font = m_status->font();
    // The bar measures in logical pixels, as its widths do.
    font.setPixelSize(11);
    m_status->setFont(font);
    m_status->setMaximumWidth(int(statusMaximumWidth));
    // The bar's own tooltip: the window never takes the focus, and Qt's shows
    // only in an active window.
    BarTooltip::attach(*m_status, m_services.tooltip, [this] { return m_statusText; });
    row->addWidget(m_status);

    const auto button = [&](const QString& symbol, const QString& caption, std::function<void()> action) {
        auto* made = new BarButton(m_services.tooltip, this);
        made->setSide(buttonSide);
        made->setGlyphScale(1.0);
        made->setSymbol(symbol);
        made->setCaption(caption);
        made->action = std::move(action);
        row->addWidget(made);
        return made;
    };
    m_redo = button(QStringLiteral("arrow.clockwise"), L(QStringLiteral("annotation.translate.redo")), [this] {
        if (m_controller)
            m_controller->translateMode().translateNow();
    });
    m_copy = button(QStringLiteral("doc.on.doc"), L(QStringLiteral("annotation.translate.copy")), [this] { copy(); });

    const auto menu = [&](const QString& symbol, const QString& caption) {
        auto* made = new BarMenuButton(m_services.tooltip, m_services.screens, this);
        made->setSide(buttonSide);
        made->setGlyphScale(1.0);
        made->setSymbol(symbol);
        made->setCaption(caption);
        row->addWidget(made);
        return made;
    };
    m_engines = menu(QStringLiteral("cpu"), L(QStringLiteral("translate.engines")));
    m_engines->entries = [this] {
        return m_controller ? barEntries(Model::engineEntries(*m_controller)) : QList<BarMenuEntry>{};
    };
    m_targets = menu(QStringLiteral("globe"), L(QStringLiteral("annotation.translate.target")));
    m_targets->entries = [this] {
        return m_controller ? barEntries(Model::targetEntries(*m_controller, m_services.targets))
                            : QList<BarMenuEntry>{};
    };
    m_pack = button(QStringLiteral("arrow.down.circle"), QString(), [this] {
        if (m_controller)
            m_controller->translateMode().downloadLanguagePackAndRetry();
    });
    m_pack->setTint(palette().color(QPalette::Highlight));

    connect(&controller, &AnnotationEditorController::changed, this, [this] { scheduleRefresh(); });
    refresh();
}

void AnnotationTranslateRow::scheduleRefresh()
{
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    QPointer<AnnotationTranslateRow> self(this);
    m_services.scheduler.after(0, [self] {
        if (!self)
            return;
        self->m_refreshPending = false;
        self->refresh();
    });
}

void AnnotationTranslateRow::refresh()
{
    if (!m_controller)
        return;
    const AnnotationEditorController& c = *m_controller;
    auto* row = static_cast<QHBoxLayout*>(layout());

    const bool dictionary = m_services.speaker && Model::showsDictionary(c);
    if (dictionary) {
        DictionaryEntryView::Inputs inputs;
        inputs.entry = *c.recognition().dictionary();
        inputs.compact = true;
        if (c.recognition().lastPair())
            inputs.detectedLanguage = c.recognition().lastPair()->source;
        if (!m_dictionary) {
            // The line takes its panel colours from the bar it sits on: light
            // text on the dark bar, not the light panels' dark text.
            setPanelTheme(this, PanelTheme{palette().color(QPalette::WindowText).lightness() > 128});
            m_dictionary = new DictionaryEntryView(std::move(inputs), *m_services.speaker, m_services.scheduler, this);
            m_dictionary->setMaximumWidth(int(dictionaryMaximumWidth));
            // The line is cut to its place; hovering it shows the whole of it.
            BarTooltip::attach(*m_dictionary, m_services.tooltip, [view = QPointer<DictionaryEntryView>(m_dictionary)] {
                return view ? compactLineText(view->inputs().entry) : QString();
            });
            row->insertWidget(0, m_dictionary);
            // A child made after its parent is shown stays hidden until shown itself.
            m_dictionary->show();
        } else if (!(m_dictionary->inputs().entry == inputs.entry)) {
            m_dictionary->setInputs(std::move(inputs));
        }
    } else if (m_dictionary) {
        m_dictionary->hide();
        m_dictionary->deleteLater();
        m_dictionary = nullptr;
    }
    m_status->setVisible(!dictionary);
    m_statusText = Model::statusText(c);
    const QString fitted = fittedStatus(m_statusText, m_status->font(), statusMaximumWidth);
    if (m_status->text() != fitted)
        m_status->setText(fitted);
    QPalette palette = m_status->palette();
    palette.setColor(QPalette::WindowText, Model::statusIsError(c)
                                               ? errorColor
                                               : this->palette().color(QPalette::Disabled, QPalette::WindowText));
    m_status->setPalette(palette);

    m_redo->setEnabled(
        !std::holds_alternative<AnnotationRecognitionRun::TranslateRunning>(c.recognition().translateState()));
    m_copy->setVisible(c.translateMode().hasTranslations());
    m_copy->setSymbol(m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    m_copy->setTint(m_copied ? std::optional<QColor>(copiedTint) : std::nullopt);
    const std::optional<QString> pack = Model::packCaption(c);
    m_pack->setVisible(pack.has_value());
    if (pack)
        m_pack->setCaption(*pack);
}

void AnnotationTranslateRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Not while the row is still being made.
    if (event->type() == QEvent::PaletteChange && m_pack)
        refresh();
}

QString AnnotationTranslateRow::fittedStatus(const QString& text, const QFont& font, double width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == statusMaximumLines - 1) {
            // The last line takes the rest, cut at its end when too long.
            lines.append(metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

void AnnotationTranslateRow::copy()
{
    if (!m_controller || !m_controller->translateMode().copyTranslations())
        return;
    m_copied = true;
    refresh();
    // Each copy resets the look 2 s later; an earlier reset is not put off.
    QPointer<AnnotationTranslateRow> self(this);
    m_services.scheduler.after(copiedFeedbackSeconds, [self] {
        if (!self)
            return;
        self->m_copied = false;
        self->refresh();
    });
}

}  // namespace NebrikShared
