#pragma once
// The editor as one of its parts sees it, for testing a part on its own: a
// plain document owned by the test, a tool, and counts of what the part asked
// for. A test that needs another answer overrides that one request.
#include "NebrikAnnotation/PixelBufferPool.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationDocumentAccess.h"
#include "NebrikShared/Capture/Annotation/Editor/AnnotationSelection.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>

namespace AnnotationPartTest {

class FakeDocumentAccess : public NebrikShared::AnnotationDocumentAccess {
public:
    // Both stay the test's and must outlive the fake.
    FakeDocumentAccess(NebrikAnnotation::AnnotationDocument& document,
                       const NebrikShared::AnnotationSelection& selection)
        : m_document(document), m_selection(selection)
    {}

    NebrikAnnotation::AnnotationDocument& document() override { return m_document; }
    void setDocument(NebrikAnnotation::AnnotationDocument document) override { m_document = std::move(document); }
    void mutate(const QUuid& id, const ElementChange& change) override
    {
        for (Element& e : m_document.elements) {
            if (e.id == id)
                return change(e);
        }
    }
    void mutateSelection(const ElementChange& change) override
    {
        for (Element& e : m_document.elements) {
            if (m_selection.all().contains(e.id))
                change(e);
        }
    }
    // On top of everything.
    void insert(Element element) override { m_document.elements.append(std::move(element)); }
    NebrikAnnotation::MosaicEngine& mosaic() override { return mosaicEngine; }
    void announceDocument() override {}
    void notify() override { ++redraws; }

    Tool tool() const override { return currentTool; }
    void setTool(Tool tool, bool keepSelection) override
    {
        currentTool = tool;
        keptSelection = keepSelection;
    }
    NebrikAnnotation::AnnotationStyle currentStyle() const override { return newElementStyle; }
    QString nextStepLabel() const override { return stepLabel; }
    void showStyle(const Element& element) override { shownStyles.append(element.id); }
    bool showsStyleControls() const override { return false; }
    void persistDefaults() override {}

    bool isMidEdit() const override { return midEdit; }
    void closeOpenSteps() override { ++closedSteps; }

    std::optional<double> doubleClickInterval() const override { return 0.3; }
    QSizeF clampWatermarkOffset(QSizeF offset) const override { return offset; }

    Tool currentTool = Tool::arrow;
    // What the last tool change asked of the selection.
    bool keptSelection = false;
    NebrikAnnotation::AnnotationStyle newElementStyle;
    QString stepLabel = QStringLiteral("1");
    bool midEdit = false;
    int redraws = 0;
    int closedSteps = 0;
    // The ids of the elements whose style was shown, in order.
    QList<QUuid> shownStyles;
    NebrikAnnotation::MosaicEngine mosaicEngine{QImage(), NebrikAnnotation::PixelBufferPool::shared()};

private:
    NebrikAnnotation::AnnotationDocument& m_document;
    const NebrikShared::AnnotationSelection& m_selection;
};

}  // namespace AnnotationPartTest
