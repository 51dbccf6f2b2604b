/*
 * Checks the functions that fill the 129-entry fractal palette and the one that rotates it.
 * Fills() lists each fill with sample colours, and the PaletteFill suite runs three checks on
 * every one: the colours, the flags with the white last entry, and independence from what the
 * palette held before. Scrambled() supplies a starting palette in which an unwritten entry stands
 * out. The RotatePalette tests then check a single step on known contents and a full cycle over
 * the result of every fill.
 */
#include "engine/fractal_palette.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Entries = std::array<PALETTEENTRY, FractalPaletteSize>;

// One expected entry: its place in the palette, 0 to 128, and its three colour bytes. Flags are
// left out because another test checks them for all entries.
struct Rgb {
    int Index;
    int Red;
    int Green;
    int Blue;
};

// Apply gives FillInitialGradient and the FillScheme calls one signature. It takes FractalPalette
// by value, yet the tests read the result from the array they passed, so the parameter must refer
// to the caller's entries. Name becomes part of the test name and so must be unique and made of
// letters, digits or underscores.
struct Fill {
    std::string Name;
    std::function<void(FractalPalette)> Apply;
    std::vector<Rgb> Expected;
};

// Reference colours, worked out by hand from the accumulator rules (single-precision
// accumulators, the byte truncated and wrapped, never clamped).
const std::vector<Fill>& Fills() {
    // Built on the first call, so the list is ready for whichever asks first, the instantiation or
    // the rotation test. The samples gather at the start, around entry 64 and at the end, where a
    // run that is one step too long or short would show: in RedAndBlue blue is 230 at entry 64 but
    // 252 at 65. In Red the red byte falls by one per entry, so entry 63 holds 255 - 63 = 192.
    static const std::vector<Fill> fills = {
        {"InitialGradient",
         [](FractalPalette p) { FillInitialGradient(p); },
         {{0, 255, 255, 255},
          {1, 253, 253, 253},
          {2, 251, 251, 252},
          {10, 236, 236, 243}, // 236.00006 in single precision, 235.99999... in double
          {63, 135, 135, 182},
          {64, 133, 133, 181},
          {65, 131, 131, 180},
          {126, 15, 15, 110},
          {127, 13, 13, 108},
          {128, 255, 255, 255}}},
        {"Red",
         [](FractalPalette p) { FillScheme(p, PaletteScheme::Red); },
         {{0, 255, 255, 255},
          {1, 254, 253, 253},
          {2, 253, 251, 251},
          {10, 245, 235, 235},
          {63, 192, 132, 132},
          {64, 191, 130, 130},
          {65, 190, 128, 128},
          {126, 129, 9, 9},
          {127, 128, 7, 7},
          {128, 255, 255, 255}}},
        {"Blue",
         [](FractalPalette p) { FillScheme(p, PaletteScheme::Blue); },
         {{0, 255, 255, 255},
          {1, 253, 253, 253},
          {2, 251, 251, 252},
          {10, 236, 236, 243},
          {63, 141, 135, 182},
          {64, 139, 133, 181},
          {65, 137, 131, 180},
          {126, 28, 15, 110},
          {127, 26, 13, 108},
          {128, 255, 255, 255}}},
        {"RedAndBlue",
         [](FractalPalette p) { FillScheme(p, PaletteScheme::RedAndBlue); },
         {{0, 255, 255, 255},
          {1, 252, 251, 250},
          {2, 249, 248, 246},
          {10, 227, 222, 211}, // accumulators in double would give 226 and 223
          {57, 95, 72, 4},
          {58, 92, 69, 0},   // the single step that lands on byte 0
          {59, 89, 66, 252}, // below zero the byte wraps to the top
          {63, 78, 53, 234},
          {64, 75, 50, 230},   // the first run's colour after 64 steps
          {65, 250, 251, 252}, // the second run restarts the accumulators
          {66, 246, 248, 250},
          {69, 233, 238, 243}, // and 239 and 244 here
          {121, 4, 72, 129},
          {122, 0, 69, 127},
          {123, 252, 66, 125},
          {127, 234, 53, 116},
          {128, 255, 255, 255}}},
        {"Stripes",
         [](FractalPalette p) { FillScheme(p, PaletteScheme::Stripes); },
         {{0, 0, 0, 0},
          {1, 138, 100, 69},
          {2, 1, 1, 2},
          {3, 136, 99, 68},
          {4, 2, 3, 4},
          {62, 43, 49, 68},
          {63, 70, 51, 35},
          {64, 44, 51, 70},
          {65, 68, 49, 34},
          {124, 86, 99, 136},
          {125, 2, 1, 1},
          {126, 88, 100, 138},
          {127, 91, 103, 142}, // 103.99994 and 142.99991 after 65 steps
          {128, 255, 255, 255}}},
    };
    return fills;
}

// Without this gtest would print a failing parameter as raw bytes, since it has no other way to
// show a Fill.
void PrintTo(const Fill& fill, std::ostream* os) {
    *os << fill.Name;
}

// A palette that holds something other than any fill's result, so that an entry a fill forgets
// to write shows up.
Entries Scrambled() {
    // Left uninitialised because the loop writes all 129 entries.
    Entries entries;
    for (int i = 0; i < FractalPaletteSize; ++i) {
        // The casts keep the low byte: at i = 40 red is 283, stored as 27. The odd factors make
        // each colour byte differ from entry to entry, so a misplaced entry can be told apart. The
        // flag byte is 0xAA throughout, which is not PC_RESERVED, so an entry whose flags were
        // never written fails the flag check.
        entries[i] = {static_cast<uint8_t>(i * 7 + 3), static_cast<uint8_t>(i * 13 + 5),
                      static_cast<uint8_t>(i * 29 + 11), 0xAA};
    }
    return entries;
}

// Holds no state; each test builds its own palette, so the tests can run in any order.
class PaletteFill : public testing::TestWithParam<Fill> {};

TEST_P(PaletteFill, GivesTheReferenceColours) {
    Entries entries = Scrambled();
    GetParam().Apply(entries);
    for (const Rgb& rgb : GetParam().Expected) {
        const PALETTEENTRY& e = entries[rgb.Index];
        // One check per channel, so a failure names both the entry and the channel that is off.
        EXPECT_EQ(e.peRed, rgb.Red) << "entry " << rgb.Index;
        EXPECT_EQ(e.peGreen, rgb.Green) << "entry " << rgb.Index;
        EXPECT_EQ(e.peBlue, rgb.Blue) << "entry " << rgb.Index;
    }
}

TEST_P(PaletteFill, MarksEveryEntryReservedAndEndsWithWhite) {
    Entries entries = Scrambled();
    GetParam().Apply(entries);
    for (int i = 0; i < FractalPaletteSize; ++i) {
        EXPECT_EQ(entries[i].peFlags, PC_RESERVED) << "entry " << i;
    }
    // ColorIndex gives 128 to points whose count reaches the limit, so this is the colour they are
    // drawn in, whatever the scheme.
    EXPECT_EQ(entries[128].peRed, 255);
    EXPECT_EQ(entries[128].peGreen, 255);
    EXPECT_EQ(entries[128].peBlue, 255);
}

// The fill writes every entry from its own rules: the palette's previous contents (a rotated
// palette, another scheme) leave no trace.
TEST_P(PaletteFill, DoesNotDependOnThePreviousContents) {
    Entries fromScrambled = Scrambled();
    GetParam().Apply(fromScrambled);
    Entries fromZero{};
    GetParam().Apply(fromZero);
    // Stripes after one rotation has white at 127 and the black of its entry 0 at 128. A fill that
    // left its last entry alone would therefore show black there.
    Entries fromRotated{};
    FillScheme(fromRotated, PaletteScheme::Stripes);
    RotatePalette(fromRotated);
    GetParam().Apply(fromRotated);
    for (int i = 0; i < FractalPaletteSize; ++i) {
        const PALETTEENTRY& a = fromScrambled[i];
        // Comparing the first palette with each of the other two is enough to prove all three
        // equal.
        for (const Entries* other : {&fromZero, &fromRotated}) {
            const PALETTEENTRY& b = (*other)[i];
            EXPECT_TRUE(a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue &&
                        a.peFlags == b.peFlags)
                << "entry " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllFills, PaletteFill, testing::ValuesIn(Fills()),
                         [](const testing::TestParamInfo<Fill>& info) { return info.param.Name; });

// PALETTEENTRY is a plain Windows struct without operator==, so the four bytes are compared one by
// one.
bool SameEntry(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue &&
           a.peFlags == b.peFlags;
}

TEST(RotatePalette, MovesEveryEntryDownOnePlaceAndEntryZeroToTheEnd) {
    Entries entries = Scrambled(); // distinct flags too: all four bytes must move together
    // RotatePalette works in place, so the old order has to be copied first.
    const Entries before = entries;
    RotatePalette(entries);
    // Stops at 127 because it reads before[i + 1]; the entry that wraps round is checked after the
    // loop.
    for (int i = 0; i < 128; ++i) {
        EXPECT_TRUE(SameEntry(entries[i], before[i + 1])) << "entry " << i;
    }
    EXPECT_TRUE(SameEntry(entries[128], before[0]));
}

TEST(RotatePalette, OneStepOfTheInitialGradient) {
    Entries entries{};
    FillInitialGradient(entries);
    RotatePalette(entries);
    // Entry 1 of the gradient, 253, 253, 253, has moved to place 0, and entry 127 to place 126.
    EXPECT_TRUE(SameEntry(entries[0], {253, 253, 253, PC_RESERVED}));
    EXPECT_TRUE(SameEntry(entries[126], {13, 13, 108, PC_RESERVED}));
    // Two whites now stand side by side: the old last entry, moved down to 127, and the old entry
    // 0, which is white in this gradient and went to the end.
    EXPECT_TRUE(SameEntry(entries[127], {255, 255, 255, PC_RESERVED}));
    EXPECT_TRUE(SameEntry(entries[128], {255, 255, 255, PC_RESERVED}));
}

TEST(RotatePalette, TakesOneHundredTwentyNineStepsToComeBack) {
    for (const Fill& fill : Fills()) {
        Entries entries{};
        fill.Apply(entries);
        const Entries start = entries;
        // The rotations add up, as the palette is not refilled between steps. At step 129 the
        // remainder is 0, so entry 0 must show its own first colour again.
        for (int step = 1; step <= FractalPaletteSize; ++step) {
            RotatePalette(entries);
            // After `step` rotations entry 0 shows what entry `step` showed at the start.
            EXPECT_TRUE(SameEntry(entries[0], start[step % FractalPaletteSize]))
                << fill.Name << " step " << step;
        }
        // The loop above follows entry 0 only; this one shows that the whole palette is back in
        // place.
        for (int i = 0; i < FractalPaletteSize; ++i) {
            EXPECT_TRUE(SameEntry(entries[i], start[i])) << fill.Name << " entry " << i;
        }
    }
}

} // namespace
