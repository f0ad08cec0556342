#pragma once
// A button of two halves in one rounded frame: a square primary half that runs
// `action`, and a narrow chevron half that hands its own rectangle on screen
// (global points, y up) to `menuAction`, so that its owner can open a menu or
// panel there. Each half has its own hover fill and tooltip; the frame shows a
// border while either half is hovered or the button is active, and an accent
// fill while it is active. A disabled split button shows neither and both
// halves ignore clicks. Main thread only.
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

namespace NebrikShared {

class AnnotationTooltip;

class BarSplitButton final : public QWidget {
    Q_OBJECT
public:
    class Half;

    BarSplitButton(AnnotationTooltip& tooltip, int side = 34, int chevronWidth = 20, QWidget* parent = nullptr);
    ~BarSplitButton() override;

    void setSymbol(const QString& symbol);
    void setCaption(const QString& caption);
    void setMenuCaption(const QString& caption);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setButtonEnabled(bool enabled);

    std::function<void()> action;
    std::function<void(QRectF chevronOnScreen)> menuAction;

    QWidget* primaryHalf() const;
    QWidget* chevronHalf() const;
    bool isPrimaryHovered() const;
    bool isChevronHovered() const;
    // The border's opacity (0 when not shown) and the divider's.
    double borderOpacity() const;
    double dividerOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    friend class Half;
    void halfHoverChanged();

    int m_side;
    bool m_active = false;
    Half* m_primary = nullptr;
    Half* m_chevron = nullptr;
};

}  // namespace NebrikShared
