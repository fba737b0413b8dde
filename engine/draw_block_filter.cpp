// The block filters for the baseline, AVX2 and AVX-512. The wide versions
// carry their instruction set in a target attribute, so the rest of the
// program is built for any x86-64 and they only run where the processor has it.
#include "engine/draw_block_filter.h"

#include "engine/generator_jump.h"

#include <array>
#include <bit>

#if defined(__x86_64__) || defined(__i386__)
#define MOSKELT_X86 1
#include <immintrin.h>
#endif

namespace moskelt::engine {

namespace {

// Jumps[j] takes the block's starting state to the state of step j (0-based),
// that is j + 1 generator steps on. Multiply and add apart, for vector loads.
struct BlockJumps {
    alignas(64) std::array<std::uint32_t, BlockSteps> Multiply;
    alignas(64) std::array<std::uint32_t, BlockSteps> Add;
};

constexpr BlockJumps MakeBlockJumps()
{
    BlockJumps jumps{};
    GeneratorJump jump = GeneratorStep;
    for (std::uint32_t j = 0; j < BlockSteps; ++j) {
        jumps.Multiply[j] = jump.Multiply;
        jumps.Add[j] = jump.Add;
        jump = jump.Then(GeneratorStep);
    }
    return jumps;
}

constexpr BlockJumps Jumps = MakeBlockJumps();

static_assert(BlockSteps <= (1u << 16), "a kept step's number must fit its 16 bits");

std::size_t FilterBaseline(std::uint32_t seed, std::uint32_t range, const std::uint32_t* live,
                           std::uint32_t* kept) noexcept
{
    // The steps first, in a loop without dependencies the compiler can
    // vectorise; then the keeping, written without a branch to mispredict.
    std::array<std::uint32_t, BlockSteps> steps;
    for (std::uint32_t j = 0; j < BlockSteps; ++j) {
        const std::uint32_t state = Jumps.Multiply[j] * seed + Jumps.Add[j];
        steps[j] = (j << 16) | static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * range) >> 32);
    }
    std::size_t count = 0;
#pragma GCC unroll 4
    for (const std::uint32_t step : steps) {
        const std::uint32_t entry = step & 0xFFFFu;
        kept[count] = step;
        count += (live[entry >> 5] >> (entry & 31)) & 1u;
    }
    return count;
}

#if MOSKELT_X86

// GCC 12's unmasked vector helpers start from an undefined register and warn
// about it when inlined; the warning is about the headers, not this code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"

// Eight lanes: for each set of kept lanes, the lane numbers packed to the front.
constexpr std::array<std::array<std::uint32_t, 8>, 256> MakePackOrder()
{
    std::array<std::array<std::uint32_t, 8>, 256> order{};
    for (std::uint32_t mask = 0; mask < 256; ++mask) {
        std::uint32_t next = 0;
        for (std::uint32_t lane = 0; lane < 8; ++lane)
            if ((mask >> lane) & 1u)
                order[mask][next++] = lane;
    }
    return order;
}

alignas(32) constexpr std::array<std::array<std::uint32_t, 8>, 256> PackOrder = MakePackOrder();

// Where a filter finds the live bits: in registers when they fit (a permute
// per lane group), otherwise gathered from memory, one word per lane.
enum class LiveLookup { OneRegister, FourRegisters, Gather };

// The live word of each lane's entry for AVX2: up to 256 entries from one
// register, up to 1024 from four, beyond that gathered.
template <LiveLookup Lookup>
__attribute__((target("avx2"))) inline __m256i LiveWordsAvx2(const __m256i* words, const std::uint32_t* live,
                                                             __m256i wordIndex) noexcept
{
    if constexpr (Lookup == LiveLookup::OneRegister) {
        return _mm256_permutevar8x32_epi32(words[0], wordIndex);
    } else if constexpr (Lookup == LiveLookup::FourRegisters) {
        // The permute takes the low three bits of the index; bits 3 and 4,
        // moved to the sign, choose among the four registers.
        const __m256 bit3 = _mm256_castsi256_ps(_mm256_slli_epi32(wordIndex, 28));
        const __m256 bit4 = _mm256_castsi256_ps(_mm256_slli_epi32(wordIndex, 27));
        const __m256 low =
            _mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(words[0], wordIndex)),
                             _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(words[1], wordIndex)), bit3);
        const __m256 high =
            _mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(words[2], wordIndex)),
                             _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(words[3], wordIndex)), bit3);
        return _mm256_castps_si256(_mm256_blendv_ps(low, high, bit4));
    } else {
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(live), wordIndex, 4);
    }
}

template <LiveLookup Lookup>
__attribute__((target("avx2,popcnt"))) std::size_t
FilterAvx2Lanes(std::uint32_t seed, std::uint32_t range, const std::uint32_t* live, std::uint32_t* kept) noexcept
{
    const __m256i start = _mm256_set1_epi32(static_cast<int>(seed));
    const __m256i wide = _mm256_set1_epi64x(range);
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i bitOfWord = _mm256_set1_epi32(31);
    const __m256i nextSteps = _mm256_set1_epi32(8 << 16);
    const __m256i words[4] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(live)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(live + 8)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(live + 16)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(live + 24))};
    __m256i steps = _mm256_slli_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), 16);
    std::size_t count = 0;
    for (std::uint32_t j = 0; j < BlockSteps; j += 8) {
        const __m256i multiply = _mm256_load_si256(reinterpret_cast<const __m256i*>(Jumps.Multiply.data() + j));
        const __m256i add = _mm256_load_si256(reinterpret_cast<const __m256i*>(Jumps.Add.data() + j));
        const __m256i state = _mm256_add_epi32(_mm256_mullo_epi32(multiply, start), add);
        // The upper halves of state * range: even lanes shifted down, odd lanes in place.
        const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(state, wide), 32);
        const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(state, 32), wide);
        const __m256i entry = _mm256_blend_epi32(even, odd, 0xAA);
        const __m256i word = LiveWordsAvx2<Lookup>(words, live, _mm256_srli_epi32(entry, 5));
        const __m256i bit = _mm256_and_si256(_mm256_srlv_epi32(word, _mm256_and_si256(entry, bitOfWord)), one);
        const auto keep =
            static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(bit, one))));
        const __m256i order = _mm256_load_si256(reinterpret_cast<const __m256i*>(PackOrder[keep].data()));
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_or_si256(entry, steps), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(kept + count), packed);
        count += static_cast<std::size_t>(std::popcount(keep));
        steps = _mm256_add_epi32(steps, nextSteps);
    }
    return count;
}

std::size_t FilterAvx2(std::uint32_t seed, std::uint32_t range, const std::uint32_t* live, std::uint32_t* kept) noexcept
{
    if (range <= 256)
        return FilterAvx2Lanes<LiveLookup::OneRegister>(seed, range, live, kept);
    if (range <= 1024)
        return FilterAvx2Lanes<LiveLookup::FourRegisters>(seed, range, live, kept);
    return FilterAvx2Lanes<LiveLookup::Gather>(seed, range, live, kept);
}

// Up to 1024 entries the live bits fit two registers and are looked up with
// a two-register permute; a larger table is gathered from memory.
template <bool LiveInRegisters>
__attribute__((target("avx512f,popcnt"))) std::size_t
FilterAvx512Lanes(std::uint32_t seed, std::uint32_t range, const std::uint32_t* live, std::uint32_t* kept) noexcept
{
    const __m512i start = _mm512_set1_epi32(static_cast<int>(seed));
    const __m512i wide = _mm512_set1_epi64(range);
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i bitOfWord = _mm512_set1_epi32(31);
    const __m512i nextSteps = _mm512_set1_epi32(16 << 16);
    const __m512i lowWords = _mm512_loadu_si512(live);
    const __m512i highWords = _mm512_loadu_si512(live + 16);
    __m512i steps = _mm512_slli_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), 16);
    std::size_t count = 0;
    for (std::uint32_t j = 0; j < BlockSteps; j += 16) {
        const __m512i multiply = _mm512_load_si512(Jumps.Multiply.data() + j);
        const __m512i add = _mm512_load_si512(Jumps.Add.data() + j);
        const __m512i state = _mm512_add_epi32(_mm512_mullo_epi32(multiply, start), add);
        const __m512i even = _mm512_srli_epi64(_mm512_mul_epu32(state, wide), 32);
        const __m512i odd = _mm512_mul_epu32(_mm512_srli_epi64(state, 32), wide);
        const __m512i entry = _mm512_mask_blend_epi32(0xAAAA, even, odd);
        const __m512i wordIndex = _mm512_srli_epi32(entry, 5);
        __m512i word;
        if constexpr (LiveInRegisters) {
            word = _mm512_permutex2var_epi32(lowWords, wordIndex, highWords);
        } else {
            // Unoptimised, GCC's gather is a macro that hands its all-ones mask
            // over with a change of sign.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-conversion"
            word = _mm512_i32gather_epi32(wordIndex, live, 4);
#pragma GCC diagnostic pop
        }
        const __mmask16 keep = _mm512_test_epi32_mask(_mm512_srlv_epi32(word, _mm512_and_si512(entry, bitOfWord)), one);
        // Packing in a register and storing the whole vector is much faster on
        // some processors than the compress instruction's store form.
        _mm512_storeu_si512(kept + count, _mm512_maskz_compress_epi32(keep, _mm512_or_si512(entry, steps)));
        count += static_cast<std::size_t>(std::popcount(static_cast<unsigned>(keep)));
        steps = _mm512_add_epi32(steps, nextSteps);
    }
    return count;
}

std::size_t FilterAvx512(std::uint32_t seed, std::uint32_t range, const std::uint32_t* live,
                         std::uint32_t* kept) noexcept
{
    return range <= 1024 ? FilterAvx512Lanes<true>(seed, range, live, kept)
                         : FilterAvx512Lanes<false>(seed, range, live, kept);
}

#pragma GCC diagnostic pop

#endif

} // namespace

BlockFilter BlockFilterFor(DrawPath path) noexcept
{
    switch (path) {
    case DrawPath::Simple: return nullptr;
    case DrawPath::Baseline: return FilterBaseline;
#if MOSKELT_X86
    case DrawPath::Avx2: return FilterAvx2;
    case DrawPath::Avx512: return FilterAvx512;
#else
    case DrawPath::Avx2:
    case DrawPath::Avx512: return nullptr;
#endif
    }
    return nullptr;
}

} // namespace moskelt::engine
