// The Okabe-Ito colours, in the order curves take them.
#include "plot/okabe_ito.h"

#include <array>

namespace moskelt::plot {

namespace {

// Blue and vermillion first: the two that stay apart best on white and in grey
// print. Yellow, the faintest on white, comes last.
constexpr std::array<QRgb, 8> OkabeIto{
    0x0072B2, // blue
    0xD55E00, // vermillion
    0x009E73, // bluish green
    0xCC79A7, // reddish purple
    0xE69F00, // orange
    0x56B4E9, // sky blue
    0x000000, // black
    0xF0E442, // yellow
};

} // namespace

QColor seriesColor(std::size_t index)
{
    return QColor::fromRgb(OkabeIto[index % OkabeIto.size()]);
}

} // namespace moskelt::plot
