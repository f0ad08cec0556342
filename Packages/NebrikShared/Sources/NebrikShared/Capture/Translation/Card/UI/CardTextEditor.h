#pragma once
#include "NebrikShared/Shared/UI/PanelTheme.h"

#include <QPlainTextEdit>
#include <functional>

namespace NebrikShared {

// A card's source or translation editor: plain text; Return submits,
// Shift+Return breaks the line.
class CardTextEditor final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CardTextEditor(QWidget* parent = nullptr);
    // Return (with any modifier but Shift) calls this instead of breaking the line.
    std::function<void()> onSubmit;
    // Replaces the text without it counting as the person's edit.
    void setTextQuietly(const QString& text);
    void setFontSize(double points);
    // The text, size, placeholder and colours the card gives it now.
    void show(const QString& text, double fontSize, const QString& placeholder, const PanelTheme& theme);
    using QPlainTextEdit::show;
    // The height the text needs, whole points.
    int contentHeight() const;
    // The last height reported through neededHeightChanged; 0 before the first.
    int reportedHeight() const { return m_reported; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The person changed the text.
    void edited(const QString& text);
    // The height the text needs changed (text, font or width). An editor
    // narrower than 60 points reports nothing: its wrapping means nothing yet.
    void neededHeightChanged(int height);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static constexpr int extraVerticalInset = 2;
    void reportHeight();

    bool m_quiet = false;
    int m_reported = 0;
    bool m_measuring = false;
};

}  // namespace NebrikShared
