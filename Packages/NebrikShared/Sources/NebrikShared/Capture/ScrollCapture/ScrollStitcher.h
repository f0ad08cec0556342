#pragma once
// Turns the settled frames of a scrolling region into one tall image. Each
// frame is reduced to a grey patch and compared with the last accepted frame:
// the displacement found places it in the document, and the rows it shows
// below what is stored become a new strip. Fixed headers and footers are
// measured and voted on, so they appear once; a frame that cannot be placed is
// searched for in the whole document every few lost frames.
//
// A value: copying it copies the capture state. Strips are immutable images
// shared by copies, and so is the coarse canvas, which only ingestion touches:
// one ingest at a time across all copies of one stitcher. Each copy has its
// own buffers, reused from frame to frame.
#include "NebrikShared/Capture/ScrollCapture/ScrollCanvas.h"
#include "NebrikShared/Capture/ScrollCapture/ScrollPatch.h"

#include <QImage>
#include <QList>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace NebrikShared {

class ScrollStitcher {
public:
    struct Result {
        enum class Kind {
            // `rows` (at least 1) new rows were added to the bottom.
            appended,
            // The first frame, now the first strip.
            first,
            // Placed, but nothing was added.
            noChange,
            // Not placed, or unusable.
            lowConfidence,
        };
        // How sure the place of a placed frame is.
        enum class Join {
            // Its overlap with the frame before matched at one displacement.
            matched,
            // Another displacement matched as well (repeating content): the
            // one expected, or the last one, was taken.
            ambiguous,
            // Nothing in view to match (a blank stretch): put where the wheel
            // steps say, or right below what is stored.
            blind,
        };
        Kind kind = Kind::lowConfidence;
        // The rows appended; 0 for the other kinds.
        int rows = 0;
        int totalHeight = 0;
        // The displacement applied; none for the first frame and for frames not placed.
        std::optional<int> delta;
        Join join = Join::matched;
        // The moving part of the view is one flat colour: a picture that stays
        // the same says nothing about whether the content moved.
        bool blank = false;
        bool operator==(const Result&) const = default;
    };

    // What the caller knows of how far the content moved since the last frame
    // placed: the wheel steps it sent times the pixels a step moved.
    struct Motion {
        // The displacement expected, in pixels (down is positive).
        int expected = 0;
        // The content surely moved (its scroll bar did), whatever the picture shows.
        bool certain = false;
    };

    ScrollStitcher(int sampleColumns = 384, double matchThreshold = 18.0, double staticThreshold = 3.0,
                   int minOverlap = 0);

    // Without `motion` (manual capture) only the pictures decide.
    Result ingest(const QImage& frame, std::optional<Motion> motion = std::nullopt);

    int frameWidth() const { return m_frameWidth; }
    int frameHeight() const { return m_frameHeight; }
    int totalHeight() const { return m_totalHeight; }
    int staticTop() const { return m_staticTop; }
    int staticBottom() const { return m_staticBottom; }
    bool sidebarDetected() const { return m_sidebarDetected; }
    std::optional<QImage> lastAppendedStrip() const { return m_lastAppendedStrip; }
    std::optional<QImage> firstStrip() const;
    bool isEmpty() const { return m_strips.isEmpty(); }
    int frameCount() const { return int(m_strips.size()); }

    // The finished image, scaled down (never up) to fit the limits given;
    // premultiplied ARGB32. None without frames.
    std::optional<QImage> composited(std::optional<int> maxWidth = std::nullopt,
                                     std::optional<int> maxHeight = std::nullopt) const;
    // A deep copy of the image's rows in its own format; none for an empty image.
    static std::optional<QImage> detached(const QImage& image);

    // The right-hand columns a patch leaves out of a frame this wide (scroll bars).
    static int trailingInset(int frameWidth);
    // The median of the votes (the upper middle of an even count); −1 for none.
    static int median(std::vector<int> votes);

    // One entry of the overlap search's pool: a displacement and its summed error.
    struct PoolEntry {
        int delta = 0;
        double combined = 0;
    };
    // The pool's answer: its best entry after ordering, unless a clearly
    // different displacement comes as close while the best is far from the
    // prediction.
    static std::optional<int> choosePooled(std::vector<PoolEntry> pool, int lastDelta);
    // Whether another displacement of the pool (more than 4 away) scored as
    // well as the chosen one, give or take `margin`.
    static bool rivalled(const std::vector<PoolEntry>& pool, int chosen, double margin = 2.0);
    // Whether rows [top, bottom) of the patch are one flat colour, and how many
    // of them from `top` on (from `bottom` up) are.
    static bool flat(const ScrollPatch& patch, int top, int bottom);
    static int flatRows(const ScrollPatch& patch, int top, int bottom, bool upwards = false);

private:
    friend struct ScrollStitcherProbe;
    enum class Verdict { aligned, unverified, rejected };
    struct Placement {
        Verdict verdict = Verdict::unverified;
        int docTop = 0;
    };
    struct Overlap {
        int minOverlap = 0;
        int maxOffset = 0;
    };

    std::optional<Overlap> overlapRule(int span) const;
    bool makePatch(const QImage& image, ScrollPatch& into) const;
    // `texture` is next's row texture, made once per frame.
    std::optional<int> findDelta(const ScrollPatch& prev, const ScrollPatch& prevCoarse, const ScrollPatch& next,
                                 const ScrollPatch& nextCoarse, const std::vector<float>& texture, int regionTop,
                                 int regionBottom, int maxOffset, int prefer);
    // Mean difference over every overlapping row of the region at delta, given
    // up once past `limit`; none when fewer than minRows overlap.
    static std::optional<double> overlapMAD(const ScrollPatch& prev, const ScrollPatch& next, int delta, int regionTop,
                                            int regionBottom, int minRows, double limit);
    // The displacement at which the frames' overlap is the same picture (a
    // page drawn the same way at every position); when several are, the one
    // nearest `prefer`, and the choice is marked ambiguous.
    std::optional<int> exactDelta(const ScrollPatch& prev, const ScrollPatch& next, const std::vector<float>& texture,
                                  int regionTop, int regionBottom, int maxOffset, int prefer);
    // The moving rows of a frame: below any fixed header, above any footer.
    int movingTop() const { return std::max(m_staticTop, 0); }
    int movingBottom() const { return m_frameHeight - std::max(m_staticBottom, 0); }
    // Places a frame that cannot be matched `d` rows below the reference.
    Result placeBlind(const QImage& frame, ScrollPatch& patch, int d, bool blank);
    // Where a frame after a blank reference goes: at `motion`'s displacement
    // when its rows that overlap the reference are as blank, else with its
    // first rows of content right below what is stored. None when it shows
    // nothing new.
    std::optional<int> afterBlank(const ScrollPatch& patch, const std::optional<Motion>& motion) const;
    std::optional<ScrollBand> selectMidBand(const std::vector<float>& texture, int regionTop, int regionBottom,
                                            int bandH) const;
    std::optional<int> nccFallback(const ScrollPatch& prev, const ScrollPatch& next, const ScrollBand& band1,
                                   const std::optional<ScrollBand>& band2, int regionTop, int regionBottom,
                                   int maxOffset, int prefer);
    void seed(const ScrollPatch& reference);
    Result appendNewRows(const QImage& frame, const ScrollPatch& patch);
    Result lost(const QImage& frame, ScrollPatch& patch, ScrollPatch& nextCoarse, int regionTop, int regionBottom);

    // Headers, footers, side bars, dynamic rows, placement and relocalisation.
    void updateSticky(const ScrollPatch& prev, const ScrollPatch& next, int delta, bool force);
    void detectSidebar(const ScrollPatch& prev, const ScrollPatch& next);
    void updateDynamics(const ScrollPatch& prev, const ScrollPatch& next, int delta);
    Placement verifyPlacement(const ScrollPatch& patch, const std::vector<float>& texture, int candidateDocTop,
                              int regionTop, int regionBottom) const;
    std::optional<int> relocalize(const ScrollPatch& patch, const std::vector<float>& texture, int regionTop,
                                  int regionBottom) const;
    static std::optional<ScrollBand> relocWitnessBand(const std::vector<float>& texture, const ScrollBand& probe,
                                                      int regionTop, int regionBottom);
    // The patch of document rows [lo, hi), as a frame's patch is made.
    std::optional<ScrollPatch> windowPatch(int lo, int hi, int patchWidth) const;

    // Composition: rows [top, top + rows) of an image, top to bottom.
    struct Piece {
        QImage image;
        int top = 0;
        int rows = 0;
    };
    QList<Piece> pieces() const;
    // Document rows [lo, hi) into `into`, whose pixels are reused when it has
    // the size already.
    bool drawDocWindow(int lo, int hi, QImage& into) const;

    // The limits the search works within, fixed at construction.
    struct Tuning {
        int sampleColumns = 384;
        double matchThreshold = 18.0;
        double staticThreshold = 3.0;
        int minOverlap = 0;
        int coarseRowScale = 4;
        int coarseColScale = 2;
        double nccThreshold = 0.8;
        // Lost frames between searches of the whole document.
        int relocEvery = 3;
    };
    Tuning m_tuning;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    QList<QImage> m_strips;
    QList<int> m_stripDocStarts;
    int m_totalHeight = 0;
    std::optional<QImage> m_lastFrame;
    std::optional<ScrollPatch> m_lastPatch;
    std::optional<ScrollPatch> m_lastCoarse;
    std::optional<QImage> m_lastAppendedStrip;
    int m_staticTop = -1;
    int m_staticBottom = -1;
    std::vector<int> m_topVotes;
    std::vector<int> m_bottomVotes;
    int m_firstBottom = -1;
    bool m_seeded = false;
    int m_viewDocTop = 0;
    int m_capturedDocBottom = 0;
    int m_lastDelta = 0;
    std::vector<float> m_dynRows;
    std::shared_ptr<ScrollCanvas> m_canvas;
    int m_lostStreak = 0;
    int m_confidentScrolls = 0;
    bool m_sidebarDetected = false;
    // The last displacement found had a rival as good.
    bool m_lastAmbiguous = false;

    // Reused from frame to frame; each copy has its own.
    std::vector<float> m_texture;
    ScrollPatch m_spare;
    // The document rows a placement check or relocalisation compares with.
    mutable QImage m_window;
};

}  // namespace NebrikShared
