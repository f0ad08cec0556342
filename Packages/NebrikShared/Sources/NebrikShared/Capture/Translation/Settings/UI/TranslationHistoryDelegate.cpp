#include "NebrikShared/Capture/Translation/Settings/UI/TranslationHistoryDelegate.h"

#include "NebrikShared/Shared/Localization/Localization.h"
#include "NebrikShared/Shared/Settings/SettingsPrimitives.h"
#include "NebrikShared/Shared/UI/PanelTheme.h"
#include "NebrikShared/Shared/UI/SymbolImage.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

using Action = TranslationHistoryDelegate::Action;

namespace {

constexpr int paddingX = 12;
constexpr int paddingY = 9;
constexpr int spacing = 5;
constexpr int maxLines = 4;
constexpr QSize actionSize{20, 18};
constexpr int actionsWidth = 3 * 20 + 2 * 2;

QFont textFont()
{
    return settingsFont(12);
}

QFont metaFont()
{
    return settingsFont(10);
}

// Lays the text out in at most four lines of the width; the last line ends in
// an ellipsis when there is more. Answers the height taken.
int layOut(const QString& text, const QFont& font, int width, QList<QString>* lines)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QFontMetricsF metrics(font);
    int height = 0;
    int count = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++count;
        const QString piece = text.mid(line.textStart(), line.textLength());
        if (count == maxLines) {
            if (lines)
                lines->append(metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width));
            height += int(std::ceil(metrics.lineSpacing()));
            break;
        }
        if (lines)
            lines->append(piece.trimmed());
        height += int(std::ceil(metrics.lineSpacing()));
    }
    layout.endLayout();
    return std::max(height, int(std::ceil(metrics.lineSpacing())));
}

// The text as its row shows it: whole when it fits in four lines, else up to
// the fourth line and that line elided.
QString shownText(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    int count = 0;
    QString shown = text;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (++count == maxLines) {
            if (line.textStart() + line.textLength() < text.size())
                shown = text.left(line.textStart()) +
                        QFontMetricsF(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
    }
    layout.endLayout();
    return shown;
}

QRect sourceRect(const QRect& row, int sourceHeight)
{
    return QRect(row.left() + paddingX, row.top() + paddingY, row.width() - 2 * paddingX - actionsWidth - 8,
                 sourceHeight);
}

constexpr auto rowTextName = "translationHistoryRowText";

QString symbolOf(Action action, bool copied)
{
    switch (action) {
    case Action::openCard: return QStringLiteral("macwindow");
    case Action::copy: return copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc");
    case Action::remove: return QStringLiteral("trash");
    }
    return {};
}

}  // namespace

TranslationHistoryDelegate::TranslationHistoryDelegate(const TranslationHistoryModel& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model)
{}

QRect TranslationHistoryDelegate::actionRect(const QRect& row, Action action)
{
    const int right = row.right() - paddingX + 1;
    const int left = right - actionsWidth + int(action) * (actionSize.width() + 2);
    return QRect(QPoint(left, row.top() + paddingY), actionSize);
}

std::optional<Action> TranslationHistoryDelegate::actionAt(const QRect& row, const QPoint& point)
{
    for (const Action action : {Action::openCard, Action::copy, Action::remove}) {
        if (actionRect(row, action).contains(point))
            return action;
    }
    return std::nullopt;
}

QString TranslationHistoryDelegate::tooltipOf(Action action)
{
    switch (action) {
    case Action::openCard: return L(QStringLiteral("translate.history.openCard"));
    case Action::copy: return L(QStringLiteral("translate.card.copy"));
    case Action::remove: return L(QStringLiteral("common.delete"));
    }
    return {};
}

QSize TranslationHistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = std::max(option.rect.width(), 200);
    const auto& entry = m_model.entryAt(index.row());
    if (width != m_heightsWidth) {
        m_heights.clear();
        m_heightsWidth = width;
    }
    if (const auto found = m_heights.constFind(entry.id); found != m_heights.constEnd())
        return {width, *found};
    const int sourceWidth = width - 2 * paddingX - actionsWidth - 8;
    const int textWidth = width - 2 * paddingX;
    const int height =
        paddingY +
        std::max(layOut(TranslationHistoryModel::rowText(entry.source), textFont(), sourceWidth, nullptr),
                 actionSize.height()) +
        spacing + layOut(TranslationHistoryModel::rowText(entry.translation), textFont(), textWidth, nullptr) +
        spacing + int(std::ceil(QFontMetricsF(metaFont()).lineSpacing())) + paddingY + 1;
    m_heights.insert(entry.id, height);
    return {width, height};
}

void TranslationHistoryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    const PanelTheme theme = panelTheme(option.widget);
    const auto& entry = m_model.entryAt(index.row());
    const QRect row = option.rect;
    const bool hovered = m_hovered == index.row();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (hovered) {
        QColor fill = theme.fgPrimary();
        fill.setAlphaF(0.04);
        painter->fillRect(row, fill);
    }
    const int sourceWidth = row.width() - 2 * paddingX - actionsWidth - 8;
    const int textWidth = row.width() - 2 * paddingX;
    const QFontMetricsF text(textFont());
    int y = row.top() + paddingY;
    QList<QString> lines;
    const int sourceHeight = layOut(TranslationHistoryModel::rowText(entry.source), textFont(), sourceWidth, &lines);
    // The row whose texts lie in its selectable view leaves them to it.
    const bool ownTexts = m_textRow != index.row();
    painter->setFont(textFont());
    painter->setPen(theme.fgPrimary());
    for (int i = 0; ownTexts && i < lines.size(); ++i)
        painter->drawText(QPointF(row.left() + paddingX, y + i * text.lineSpacing() + text.ascent()), lines.at(i));
    y += std::max(sourceHeight, actionSize.height()) + spacing;
    lines.clear();
    const int translationHeight =
        layOut(TranslationHistoryModel::rowText(entry.translation), textFont(), textWidth, &lines);
    painter->setPen(theme.fgSecondary());
    for (int i = 0; ownTexts && i < lines.size(); ++i)
        painter->drawText(QPointF(row.left() + paddingX, y + i * text.lineSpacing() + text.ascent()), lines.at(i));
    y += translationHeight + spacing;
    const QFontMetricsF meta(metaFont());
    int x = row.left() + paddingX;
    if (entry.isWord) {
        SymbolImage::paint(*painter, QStringLiteral("character.book.closed"),
                           QRectF(x, y + (meta.height() - 9) / 2, 9, 9), theme.fgTertiary());
        x += 9 + 6;
    }
    painter->setFont(metaFont());
    painter->setPen(theme.fgTertiary());
    painter->drawText(QPointF(x, y + meta.ascent()), meta.elidedText(TranslationHistoryModel::meta(entry),
                                                                     Qt::ElideRight, row.right() - x - paddingX));
    // The actions keep their place; they show under the pointer and while a copy is marked.
    const bool copied = m_model.copiedID() == entry.id;
    if (hovered || copied) {
        for (const Action action : {Action::openCard, Action::copy, Action::remove}) {
            const QRect box = actionRect(row, action);
            SymbolImage::paint(*painter, symbolOf(action, copied), QRectF(box).adjusted(4, 3, -4, -3),
                               theme.fgSecondary());
        }
    }
    // The divider under every row but the last.
    if (index.row() + 1 < index.model()->rowCount()) {
        painter->setPen(QPen(theme.line(), 1));
        painter->drawLine(QPointF(row.left() + paddingX, row.bottom() + 0.5),
                          QPointF(row.right() - paddingX, row.bottom() + 0.5));
    }
    painter->restore();
}

QWidget* TranslationHistoryDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                  const QModelIndex&) const
{
    // A bare holder: what lies outside its labels (the actions, the gaps) goes
    // on to the list, which it covers.
    auto* holder = new QWidget(parent);
    holder->setObjectName(QLatin1String(rowTextName));
    for (int n = 0; n < 2; ++n) {
        auto* label = new QLabel(holder);
        label->setFont(textFont());
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The row's own menu, not the label's.
        label->setContextMenuPolicy(Qt::NoContextMenu);
        label->setCursor(Qt::IBeamCursor);
    }
    return holder;
}

void TranslationHistoryDelegate::setEditorData(QWidget*, const QModelIndex&) const
{
    // The texts depend on the row's width: set with the geometry.
}

void TranslationHistoryDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const
{
    const auto& entry = m_model.entryAt(index.row());
    const QRect row = option.rect;
    editor->setGeometry(row);
    const QList<QLabel*> labels = editor->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    if (labels.size() != 2)
        return;
    const QRect local(QPoint(0, 0), row.size());
    const int sourceHeight =
        layOut(TranslationHistoryModel::rowText(entry.source), textFont(), sourceRect(local, 0).width(), nullptr);
    const QRect source = sourceRect(local, sourceHeight);
    const int textWidth = row.width() - 2 * paddingX;
    const int translationHeight =
        layOut(TranslationHistoryModel::rowText(entry.translation), textFont(), textWidth, nullptr);
    const QRect translation(paddingX, paddingY + std::max(sourceHeight, actionSize.height()) + spacing, textWidth,
                            translationHeight);
    const PanelTheme theme = panelTheme(option.widget);
    const std::pair<QString, QColor> looks[2] = {
        {shownText(TranslationHistoryModel::rowText(entry.source), textFont(), source.width()), theme.fgPrimary()},
        {shownText(TranslationHistoryModel::rowText(entry.translation), textFont(), textWidth), theme.fgSecondary()}};
    const QRect places[2] = {source, translation};
    for (int n = 0; n < 2; ++n) {
        QPalette palette = labels[n]->palette();
        palette.setColor(QPalette::WindowText, looks[n].second);
        labels[n]->setPalette(palette);
        if (labels[n]->text() != looks[n].first)
            labels[n]->setText(looks[n].first);
        labels[n]->setGeometry(places[n]);
    }
}

}  // namespace NebrikShared
