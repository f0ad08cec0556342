#include "NebrikShared/Capture/Translation/Card/UI/CardTextEditor.h"

#include "NebrikShared/Capture/Translation/Card/UI/CardScrollBars.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace NebrikShared {

CardTextEditor::CardTextEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // The text sits 4 points in from the sides and 6 from the top and bottom:
    // the document's margin, and 2 more above and below the viewport.
    document()->setDocumentMargin(4);
    setViewportMargins(0, extraVerticalInset, 0, extraVerticalInset);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        updateGeometry();
        if (!m_quiet)
            Q_EMIT edited(toPlainText());
    });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &CardTextEditor::reportHeight);
}

void CardTextEditor::reportHeight()
{
    // Measuring lays blocks out, which reports a size change of its own.
    if (m_measuring || width() < 60)
        return;
    m_measuring = true;
    const int height = contentHeight();
    m_measuring = false;
    if (height == m_reported)
        return;
    m_reported = height;
    updateGeometry();
    Q_EMIT neededHeightChanged(height);
}

void CardTextEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    reportHeight();
}

void CardTextEditor::setTextQuietly(const QString& text)
{
    if (text == toPlainText())
        return;
    m_quiet = true;
    setPlainText(text);
    m_quiet = false;
}

void CardTextEditor::setFontSize(double points)
{
    QFont f = font();
    if (f.pointSizeF() == points)
        return;
    f.setPointSizeF(points);
    setFont(f);
    updateGeometry();
    reportHeight();
}

void CardTextEditor::show(const QString& text, double fontSize, const QString& placeholder, const PanelTheme& theme)
{
    setTextQuietly(text);
    setFontSize(fontSize);
    setPlaceholderText(placeholder);
    QPalette colors = palette();
    colors.setColor(QPalette::Text, theme.fgPrimary());
    colors.setColor(QPalette::PlaceholderText, theme.fgTertiary());
    setPalette(colors);
    themeScrollBars(*this, theme);
}

int CardTextEditor::contentHeight() const
{
    // Every block laid out at the current width: the editor lays out lazily,
    // only what it paints, and a capped editor would never see its hidden lines.
    auto* layout = document()->documentLayout();
    double text = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        text += layout->blockBoundingRect(block).height();
    // The bounding rectangles hold the bottom margin; the top one and the
    // vertical inset come on top.
    return int(std::ceil(text + document()->documentMargin() + 2 * extraVerticalInset + 2 * frameWidth() + 6));
}

QSize CardTextEditor::sizeHint() const
{
    return {200, std::max(38, contentHeight())};
}

QSize CardTextEditor::minimumSizeHint() const
{
    return {60, 38};
}

void CardTextEditor::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isReturn && event->modifiers().testFlag(Qt::ShiftModifier)) {
        textCursor().insertText(QStringLiteral("\n"));
        return;
    }
    if (isReturn && onSubmit) {
        onSubmit();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

}  // namespace NebrikShared
