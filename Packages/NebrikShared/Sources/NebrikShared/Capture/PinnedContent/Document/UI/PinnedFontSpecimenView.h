#pragma once
#include <QString>
#include <QWidget>

namespace NebrikShared {

// A font file shown in its own face: its family name, the alphabet and digits,
// and a sentence at a few sizes. The font is registered with the program for as
// long as the view lives.
class PinnedFontSpecimenView final : public QWidget {
    Q_OBJECT
public:
    explicit PinnedFontSpecimenView(const QString& path, QWidget* parent = nullptr);
    ~PinnedFontSpecimenView() override;

    // The family the file holds; empty when it could not be read.
    QString family() const { return m_family; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_fontId = -1;
    QString m_family;
    QString m_fileName;
};

}  // namespace NebrikShared
