// The ways the calculation can run its draws, and which of them this
// processor can run: chosen at run time, so one build runs everywhere.
#pragma once

#include <array>
#include <string_view>

namespace moskelt::engine {

enum class DrawPath {
    Simple,   // one generator step after another: the reference the others must equal
    Baseline, // steps in blocks, with the instructions every x86-64 (or other) processor has
    Avx2,     // steps in blocks, eight lanes at a time
    Avx512,   // steps in blocks, sixteen lanes at a time
};

inline constexpr std::array<DrawPath, 4> AllDrawPaths{DrawPath::Simple, DrawPath::Baseline, DrawPath::Avx2,
                                                      DrawPath::Avx512};

std::string_view DrawPathName(DrawPath path) noexcept;

// Whether this processor and operating system can run the path. On glibc a
// feature switched off through GLIBC_TUNABLES (glibc.cpu.hwcaps=-AVX512F)
// counts as missing, which lets a whole program be run on a lesser path.
bool DrawPathSupported(DrawPath path) noexcept;

// The fastest path this processor can run.
DrawPath FastestDrawPath() noexcept;

} // namespace moskelt::engine
