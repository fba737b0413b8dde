// Naming the draw paths and asking the processor which it can run.
#include "engine/draw_path.h"

#if defined(__x86_64__) || defined(__i386__)
#define MOSKELT_X86 1
#if __has_include(<sys/platform/x86.h>)
// The header spells its return type _Bool, which g++ takes in C++ and clang
// does not.
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif
#define MOSKELT_GLIBC_X86_FEATURES 1
#endif
#endif

namespace moskelt::engine {

namespace {

#if MOSKELT_X86
// glibc's view honours the features switched off through its tunables and
// whether the operating system saves the wide registers; the compiler's
// builtin checks the latter too, for other C libraries.
bool HasAvx2() noexcept
{
#if MOSKELT_GLIBC_X86_FEATURES
    return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(POPCNT);
#else
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#endif
}

bool HasAvx512() noexcept
{
#if MOSKELT_GLIBC_X86_FEATURES
    return CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(POPCNT);
#else
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("popcnt");
#endif
}
#endif

} // namespace

std::string_view DrawPathName(DrawPath path) noexcept
{
    switch (path) {
    case DrawPath::Simple: return "simple";
    case DrawPath::Baseline: return "baseline";
    case DrawPath::Avx2: return "AVX2";
    case DrawPath::Avx512: return "AVX-512";
    }
    return "unknown";
}

bool DrawPathSupported(DrawPath path) noexcept
{
    switch (path) {
    case DrawPath::Simple:
    case DrawPath::Baseline: return true;
#if MOSKELT_X86
    case DrawPath::Avx2: return HasAvx2();
    case DrawPath::Avx512: return HasAvx512();
#else
    case DrawPath::Avx2:
    case DrawPath::Avx512: return false;
#endif
    }
    return false;
}

DrawPath FastestDrawPath() noexcept
{
    for (const DrawPath path : {DrawPath::Avx512, DrawPath::Avx2})
        if (DrawPathSupported(path))
            return path;
    return DrawPath::Baseline;
}

} // namespace moskelt::engine
