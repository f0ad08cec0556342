#pragma once
// A shortcut's display text, spaced, in a rounded key cap.

#include <QWidget>

namespace NebrikShared {

class KeyCapsule : public QWidget {
    Q_OBJECT
public:
    explicit KeyCapsule(const QString& text, QWidget* parent = nullptr);
    const QString& text() const { return m_text; }
    QString displayedText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

}  // namespace NebrikShared
