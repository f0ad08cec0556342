#pragma once
// Finds the fixed texts a shown window cuts: a label, button, field placeholder
// or picker smaller than its text needs (Qt clips it, or the widget elides it),
// or lying partly outside a parent that clips it. Inside a scroll area only a
// cut across counts, since a page scrolls down but is never read sideways.
// Content the person made (list rows) is drawn by delegates and not walked.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QRadioButton>
#include <QSize>
#include <QString>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <string>
#include <typeinfo>

namespace TextFit {

struct CutText {
    QString where;  // class and object name, or the window's title
    QString text;
    QSize size;
    QSize needed;
    QString clippedBy;  // the parent that cuts it, if one does
};

// The text as drawn: "&&" is an ampersand, a single "&" marks the mnemonic.
inline QString withoutMnemonic(const QString& text)
{
    QString bare = text;
    bare.replace(QStringLiteral("&&"), QString(QChar(0x1)));
    bare.remove(u'&');
    bare.replace(QChar(0x1), u'&');
    return bare;
}

// What the widget needs to show its text whole, with the text; nothing for a
// widget without text of its own.
inline std::optional<std::pair<QString, QSize>> needs(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        if (label->text().isEmpty())
            return std::nullopt;
        if (label->wordWrap())
            return std::pair{label->text(), QSize(0, label->heightForWidth(label->width()))};
        return std::pair{label->text(), label->sizeHint()};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        const auto* tool = qobject_cast<const QToolButton*>(&widget);
        if (button->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
            return std::nullopt;
        const QString text = withoutMnemonic(button->text());
        const QSize hint = button->sizeHint();
        // A button of our own draws (and elides) its text in the room its hint
        // asks for; not every one has a meta-object of its own, hence the type.
        const std::type_info& type = typeid(*button);
        if (type != typeid(QPushButton) && type != typeid(QToolButton) && type != typeid(QCheckBox) &&
            type != typeid(QRadioButton))
            return std::pair{text, hint};
        // The style's hint may hold a minimum width beyond the text's; the text
        // with its icon and a little room is what must fit.
        const QFontMetrics metrics(button->font());
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return std::pair{text, QSize(std::min(hint.width(), metrics.horizontalAdvance(text) + icon + 8),
                                     std::min(hint.height(), metrics.height()))};
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(&widget)) {
        const QString shown = field->text().isEmpty() ? field->placeholderText() : QString();
        if (shown.isEmpty())
            return std::nullopt;
        QStyleOptionFrame option;
        option.initFrom(field);
        option.rect = field->rect();
        option.lineWidth =
            field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
        const QRect contents = field->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                                   .marginsRemoved(field->textMargins());
        // Qt keeps two pixels of the contents free on either side of the text.
        const int room = contents.width() - 4;
        const int text = QFontMetrics(field->font()).horizontalAdvance(shown);
        return std::pair{shown, QSize(field->width() - room + text, 0)};
    }
    if (const auto* picker = qobject_cast<const QComboBox*>(&widget)) {
        if (picker->currentText().isEmpty())
            return std::nullopt;
        return std::pair{picker->currentText(), QSize(picker->sizeHint().width(), 0)};
    }
    return std::nullopt;
}

inline QString describe(const QWidget& widget)
{
    QString where = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.objectName().isEmpty())
        where += u'#' + widget.objectName();
    return where;
}

// The parent up to the window that clips part of the widget, if one does.
inline const QWidget* clippingParent(const QWidget& widget, const QWidget& window)
{
    QRect area = widget.rect();
    const QWidget* child = &widget;
    for (const QWidget* parent = widget.parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        area.translate(child->pos());
        const auto* scroll = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        const bool viewport = scroll && scroll->viewport() == parent;
        const QRect inside = parent->rect();
        if (area.left() < inside.left() || area.right() > inside.right())
            return parent;
        if (viewport) {
            // Scrolled out of view is not cut; the part in view goes on up.
            area.setTop(std::max(area.top(), inside.top()));
            area.setBottom(std::min(area.bottom(), inside.bottom()));
            if (area.height() <= 0)
                return nullptr;
        } else if (area.top() < inside.top() || area.bottom() > inside.bottom()) {
            return parent;
        }
        if (parent == &window)
            break;
    }
    return nullptr;
}

// Every cut text of the window as it is now laid out.
inline QList<CutText> cutTexts(QWidget& window)
{
    QList<CutText> found;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        const auto need = needs(*widget);
        if (!need)
            continue;
        const QSize size = widget->size();
        const QWidget* clipping = clippingParent(*widget, window);
        if (size.width() < need->second.width() || size.height() < need->second.height() || clipping)
            found.append({describe(*widget), need->first, size, need->second,
                          clipping ? describe(*clipping) +
                                         QStringLiteral(" %1x%2").arg(clipping->width()).arg(clipping->height())
                                   : QString()});
    }
    return found;
}

inline std::string report(const QString& window, const QList<CutText>& cuts)
{
    QString text;
    for (const CutText& cut : cuts)
        text += QStringLiteral("%1: %2 \"%3\" is %4x%5, needs %6x%7%8\n")
                    .arg(window, cut.where, cut.text)
                    .arg(cut.size.width())
                    .arg(cut.size.height())
                    .arg(cut.needed.width())
                    .arg(cut.needed.height())
                    .arg(cut.clippedBy.isEmpty() ? QString() : QStringLiteral(", cut by ") + cut.clippedBy);
    return text.toStdString();
}

}  // namespace TextFit
