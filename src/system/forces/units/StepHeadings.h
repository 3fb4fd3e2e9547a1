#pragma once
// CStepHeadings: the headings of soldiers' last steps. A step's heading is a pure function of the
// bits of its x and y, and a soldier walking steadily makes the very same step again and again,
// so each soldier's slot keeps his last step with its heading. A soldier is known by a whole
// number of his own; owners whose numbers lie closer than the table's size take slots of their
// own. Soldiers whose slots coincide only find their step there less often: an answer is always
// the heading of the step asked.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

// THeading is a function object whose call works a heading out from x and y.
template <typename THeading> class CStepHeadings
{
public:
    // 64 KB of slots: a battle's few thousand soldiers numbered in a row mostly have one each,
    // and the table stays a small part of the heap a soldier costs.
    static constexpr int SLOT_BITS = 12;

    // Every slot starts with the zero step's heading.
    CStepHeadings() { m_aSlots.fill(SSlot{0, THeading{}(0.0f, 0.0f)}); }

    // The heading of the step (x, y) taken by the owner, from the owner's slot when it holds
    // that step.
    float Heading(std::size_t nOwner, float x, float y)
    {
        SSlot& slot = m_aSlots[SlotOf(nOwner)];
        const std::uint64_t nBits = BitsOf(x, y);
        if (slot.nBits != nBits)
        {
            slot.nBits = nBits;
            slot.flHeading = THeading{}(x, y);
        }
        return slot.flHeading;
    }

    static std::size_t SlotOf(std::size_t nOwner) { return nOwner & ((std::size_t{1} << SLOT_BITS) - 1); }

private:
    struct SSlot
    {
        std::uint64_t nBits;
        float flHeading;
    };

    static std::uint64_t BitsOf(float x, float y)
    {
        return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(x)) << 32) |
               std::bit_cast<std::uint32_t>(y);
    }

    // In the table itself, so that a table made on the heap takes one block of its slots' size.
    std::array<SSlot, std::size_t{1} << SLOT_BITS> m_aSlots;
};
