#pragma once
// Small marks of the translation settings' rows: a symbol in a colour, a
// spinner that turns on the scheduler while it is shown, and the default
// engine's badge. Main thread only.
#include "Platform/Concurrency/Scheduler.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>

namespace NebrikShared {

class SymbolMark final : public QWidget {
    Q_OBJECT
public:
    // `color` is asked at each paint, so the mark follows the theme.
    SymbolMark(QString symbol, std::function<QColor(const QWidget&)> color, double size, QWidget* parent = nullptr);
    const QString& symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol, std::function<QColor(const QWidget&)> color);
    QColor color() const { return m_color(*this); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    std::function<QColor(const QWidget&)> m_color;
    double m_size;
};

class SmallSpinner final : public QWidget {
    Q_OBJECT
public:
    explicit SmallSpinner(Platform::Scheduler& scheduler, QWidget* parent = nullptr);
    ~SmallSpinner() override;
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    Platform::Scheduler& m_scheduler;
    Platform::ScheduledAction m_next;
    double m_angle = 0;
};

// A label whose colour is asked at each paint (a failure in red, otherwise
// the theme's secondary colour).
class ToneLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ToneLabel(std::function<QColor(const QWidget&)> color, QWidget* parent = nullptr);
    void setTone(std::function<QColor(const QWidget&)> color);
    QColor textColor() const { return m_color(*this); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QColor(const QWidget&)> m_color;
};

class DefaultBadge final : public QWidget {
    Q_OBJECT
public:
    explicit DefaultBadge(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

namespace TranslationSettingsColors {
QColor green(const QWidget& widget);
QColor red(const QWidget& widget);
QColor orange(const QWidget& widget);
QColor secondary(const QWidget& widget);
QColor tertiary(const QWidget& widget);
}  // namespace TranslationSettingsColors

}  // namespace NebrikShared
