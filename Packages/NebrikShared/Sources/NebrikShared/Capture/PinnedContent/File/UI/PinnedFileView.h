#pragma once
// The content of a file sticker: a card with a preview of the file (its
// thumbnail, else its type's icon), its name and a line of facts (size, kind,
// date). A double click opens the file with its default application. The facts
// show at once; the preview is made off the main thread and arrives later.
#include "NebrikShared/Capture/PinnedContent/Interaction/UI/PinnedCardView.h"

#include <QImage>
#include <QString>
#include <optional>

namespace NebrikShared {

class PinnedFileView final : public PinnedCardView {
    Q_OBJECT
public:
    PinnedFileView(QString path, PinnedContentSession& session, Callbacks callbacks, QWidget* parent = nullptr);

    const QString& path() const { return m_path; }
    const std::optional<QString>& facts() const { return m_facts; }
    bool hasPreview() const { return !m_preview.isNull(); }
    bool previewIsIcon() const { return m_previewIsIcon; }
    // The name as the card writes it in a width: at most two lines, shortened in
    // the middle when longer.
    static QString displayedName(const QString& name, const QFont& font, double width);

    // Called whenever the file is to be opened (tests replace the opener).
    std::function<void(const QString& path)> openFile;

Q_SIGNALS:
    void previewReady();

protected:
    void doubleClicked() override;
    void paintCard(QPainter& painter) override;

private:
    QString m_path;
    std::optional<QString> m_facts;
    QImage m_preview;
    bool m_previewIsIcon = true;
};

}  // namespace NebrikShared
