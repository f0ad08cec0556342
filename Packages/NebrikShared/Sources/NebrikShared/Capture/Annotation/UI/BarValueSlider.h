#pragma once
// A continuous slider with a readout beside it, bound to one value of the
// editor: it reads the value through `read` on every refresh and writes each
// move through `write`. A press on the slider opens a style gesture and its
// release closes it (`onBegin`/`onEnd`), so one drag is at most one undo step;
// a double click on the readout writes the default as a gesture of its own.
// An optional symbol stands before the slider. Holds no value of its own.
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QSlider;

namespace NebrikShared {

class BarValueSlider final : public QWidget {
    Q_OBJECT
public:
    struct Binding {
        std::function<double()> read;
        std::function<void(double)> write;
        std::function<void()> onBegin;
        std::function<void()> onEnd;
        std::function<QString(double)> readout;
    };

    BarValueSlider(Binding binding, double minimum, double maximum, double defaultValue, int sliderWidth,
                   int readoutWidth, QWidget* parent = nullptr);

    // A symbol drawn before the slider (the effect kind, the opacity half disc).
    void setSymbol(const QString& symbol);
    void setRange(double minimum, double maximum, double defaultValue);
    // Reads the value again; leaves the knob alone while the person drags it.
    void refresh();

    QSlider* slider() const { return m_slider; }
    QLabel* readoutLabel() const { return m_readout; }
    QString readoutText() const;
    double defaultValue() const { return m_default; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sliderMoved(int position);
    int positionFor(double value) const;
    double valueAt(int position) const;

    Binding m_binding;
    double m_minimum;
    double m_maximum;
    double m_default;
    QWidget* m_symbol = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_readout = nullptr;
    bool m_updating = false;
};

}  // namespace NebrikShared
