#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QMenu;

namespace NebrikShared {

class AnnotationTooltip;

// A glyph and the text of the current value; a click opens a menu of the
// values, the current one checked. A value that is none of them still shows
// its text, and no entry is checked.
class IconValuePicker final : public QWidget {
    Q_OBJECT
public:
    IconValuePicker(AnnotationTooltip& tooltip, QString symbol, QString caption, QWidget* parent = nullptr);
    void setOptions(QList<qint64> options, std::function<QString(qint64)> label);
    void setSelection(qint64 value);
    qint64 selection() const { return m_selection; }
    QString text() const;
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    const QList<qint64>& options() const { return m_options; }
    // The menu a click opens now: one checkable entry per option.
    QMenu* buildMenu(QWidget* parent) const;
    std::function<void(qint64)> onSelect;
    // Told the menu when it opens (the harness lists its entries).
    static void setMenuObserver(std::function<void(QMenu&)> observer);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_symbol;
    QString m_caption;
    QList<qint64> m_options;
    std::function<QString(qint64)> m_label;
    qint64 m_selection = 0;
    bool m_hovering = false;
};

}  // namespace NebrikShared
