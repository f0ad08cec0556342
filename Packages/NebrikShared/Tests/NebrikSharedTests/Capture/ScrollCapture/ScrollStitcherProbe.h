#pragma once
// The stitcher's private steps, reached by its tests and its benchmark as
// ingestion calls them.
#include "NebrikShared/Capture/ScrollCapture/ScrollStitcher.h"

#include <string>

namespace NebrikShared {

// Reaches the stitcher's private steps, as ingestion calls them.
struct ScrollStitcherProbe {
    ScrollStitcher& s;
    auto overlapRule(int span) const
    {
        const auto rule = s.overlapRule(span);
        return rule ? std::optional(std::pair{rule->minOverlap, rule->maxOffset}) : std::nullopt;
    }
    void updateSticky(const ScrollPatch& prev, const ScrollPatch& next, int delta, bool force)
    {
        s.updateSticky(prev, next, delta, force);
    }
    void detectSidebar(const ScrollPatch& prev, const ScrollPatch& next) { s.detectSidebar(prev, next); }
    void updateDynamics(const ScrollPatch& prev, const ScrollPatch& next, int delta)
    {
        s.updateDynamics(prev, next, delta);
    }
    const std::vector<float>& dynRows() const { return s.m_dynRows; }
    const std::vector<int>& topVotes() const { return s.m_topVotes; }
    int confidentScrolls() const { return s.m_confidentScrolls; }
    QList<int> stripDocStarts() const { return s.m_stripDocStarts; }
    bool hasLastCoarse() const { return bool(s.m_lastCoarse); }
    const ScrollPatch& lastPatch() const { return *s.m_lastPatch; }
    int viewDocTop() const { return s.m_viewDocTop; }

    // The overlap search of `next` against the reference frame over the whole
    // frame, as ingestion runs it for a frame without header or footer.
    std::optional<int> findDelta(const ScrollPatch& next, const ScrollPatch& nextCoarse)
    {
        const ScrollPatch& prev = *s.m_lastPatch;
        const ScrollPatch prevCoarse = s.m_lastCoarse ? *s.m_lastCoarse : prev.coarsened(4, 2);
        const auto overlap = s.overlapRule(next.height);
        s.m_texture = next.rowTexture();
        return s.findDelta(prev, prevCoarse, next, nextCoarse, s.m_texture, 0, next.height, overlap->maxOffset,
                           s.m_lastDelta);
    }

    // A stored document of one strip, as after seeding, with its coarse copy.
    void storeDocument(const QImage& document)
    {
        s.m_frameWidth = document.width();
        s.m_frameHeight = document.height();
        s.m_strips = {document};
        s.m_stripDocStarts = {0};
        s.m_firstBottom = 0;
        s.m_seeded = true;
        s.m_capturedDocBottom = document.height();
        const auto patch = ScrollPatch::fromImage(document, 384, ScrollStitcher::trailingInset(document.width()));
        s.m_canvas = std::make_shared<ScrollCanvas>(std::min(patch->width, 192), 4);
        s.m_canvas->push(*patch, 0, patch->height);
    }
    // "aligned <row>", "unverified" or "rejected".
    std::string verify(const ScrollPatch& patch, int cand, int top, int bottom) const
    {
        return verify(patch, patch.rowTexture(), cand, top, bottom);
    }
    std::string verify(const ScrollPatch& patch, const std::vector<float>& texture, int cand, int top, int bottom) const
    {
        const auto placement = s.verifyPlacement(patch, texture, cand, top, bottom);
        switch (placement.verdict) {
        case ScrollStitcher::Verdict::aligned: return "aligned " + std::to_string(placement.docTop);
        case ScrollStitcher::Verdict::unverified: return "unverified";
        case ScrollStitcher::Verdict::rejected: return "rejected";
        }
        return {};
    }
    std::optional<QImage> docWindowImage(int lo, int hi) const
    {
        QImage image;
        if (!s.drawDocWindow(lo, hi, image))
            return std::nullopt;
        return image;
    }
    std::optional<int> relocalize(const ScrollPatch& patch, int top, int bottom) const
    {
        return s.relocalize(patch, patch.rowTexture(), top, bottom);
    }
};

}  // namespace NebrikShared
