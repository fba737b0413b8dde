// Jumping the seeded generator ahead: j steps of a linear congruential
// generator are one multiply-add, so the states of a block of steps can be
// computed side by side instead of one after another.
#pragma once

#include <cstdint>

namespace moskelt::engine {

// The state after some steps from state s: s * Multiply + Add, modulo 2^32.
struct GeneratorJump {
    std::uint32_t Multiply = 1;
    std::uint32_t Add = 0;

    constexpr std::uint32_t Apply(std::uint32_t state) const noexcept { return state * Multiply + Add; }

    // This jump followed by next.
    constexpr GeneratorJump Then(const GeneratorJump& next) const noexcept
    {
        return {next.Multiply * Multiply, next.Multiply * Add + next.Add};
    }

    friend bool operator==(const GeneratorJump&, const GeneratorJump&) = default;
};

// One step of SeededGenerator::NextBelow.
inline constexpr GeneratorJump GeneratorStep{134775813u, 1u};

// The jump over the given number of steps, by repeated squaring.
constexpr GeneratorJump JumpAhead(std::uint32_t steps) noexcept
{
    GeneratorJump result;
    GeneratorJump power = GeneratorStep;
    for (; steps != 0; steps >>= 1) {
        if (steps & 1u)
            result = result.Then(power);
        power = power.Then(power);
    }
    return result;
}

} // namespace moskelt::engine
