#pragma once
// A sticker's opacity, 0...1, and whether the Command key is revealing it while
// it is fully transparent. A change of 0.0001 or less is none; an opacity above
// 0.0001 ends the reveal, as there is nothing left to reveal. Each change
// answers whether anything changed, so that its owner publishes only real ones.

namespace NebrikShared {

class PinnedStickerOpacity {
public:
    double value() const { return m_value; }
    bool isCommandRevealing() const { return m_isCommandRevealing; }

    // Clamped to 0...1.
    bool set(double opacity);
    bool setCommandRevealing(bool revealing);

private:
    double m_value = 1.0;
    bool m_isCommandRevealing = false;
};

}  // namespace NebrikShared
