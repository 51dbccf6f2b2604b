#pragma once

// Deep views for a stop in a pixel that runs long: by a minibrot of period 135 at 1e-99, whose
// reference pixel (width / 2, height / 2) escapes while a few pixels inside the minibrot run to
// the limit of two billion updates, the only pixels that run long enough to look at the stop.

#include <cstdint>
#include <ostream>

struct LongPixelStop {
    const char* Name;
    const char* Left;
    const char* Top;
    const char* Extent;
    int16_t Width;
    int16_t Height;
};

// Test names in the views' names.
inline void PrintTo(const LongPixelStop& c, std::ostream* os) {
    *os << c.Name;
}

// clang-format off
inline const LongPixelStop LongPixelStops[] = {
    // The first centre, (11, 8), is inside: the key comes before anything is drawn.
    {"first-centre",
     "-4.7943575770701571007254072122678190185740621334625845760552757719519422777397820554959017"
     "304416677079337324410652268152818522035670944682091e-51",
     "1.0000000000000000000000000000000000000000000000000023923271004077707276714428869498720479079"
     "045754562783164638856074732788281055095189639871",
     "4.5e-100", 24, 18},
    // A strip that is computed point by point after its first samples, all outside; its pixels
    // (5..6, 4..6) are inside.
    {"strip-points",
     "-4.7943575770701571007254072122678190185740621334624595760552757719741467382322851863043743"
     "638034841141837324410652268152818522035670944682091e-51",
     "1.0000000000000000000000000000000000000000000000000023923271004077707276714428869498720479079"
     "045754562033164638856074732788281055095189639871",
     "1e-99", 11, 40},
};
// clang-format on
