#pragma once
#include "NebrikShared/Capture/Translation/Card/UI/CardSymbol.h"

#include <QColor>
#include <QWidget>

namespace Platform {
class Scheduler;
}

namespace NebrikShared {

class ProgressSpinner;

// The state mark at the end of an engine section's header: nothing, a small
// turning spinner, a dot, or a symbol.
class CardStatusBadge final : public QWidget {
    Q_OBJECT
public:
    enum class Kind { none, spinner, dot, symbol };
    CardStatusBadge(Platform::Scheduler* scheduler, QWidget* parent = nullptr);
    void showNothing();
    void showSpinner(const QColor& color);
    void showDot(const QColor& color);
    void showSymbol(const QString& symbol, const QColor& color);
    Kind kind() const { return m_kind; }
    // The symbol's name, for Kind::symbol; else empty.
    QString symbol() const { return m_kind == Kind::symbol ? m_symbol->symbol() : QString(); }
    QColor color() const { return m_color; }
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void become(Kind kind, const QColor& color);

    Kind m_kind = Kind::none;
    QColor m_color;
    CardSymbol* m_symbol;
    ProgressSpinner* m_spinner = nullptr;
};

}  // namespace NebrikShared
