/*
 * Exercises BigFloat in two parts: conversion between decimal text and binary value, then
 * arithmetic, comparison and copying. FromText hands back a ParsedBigFloat, whose Value is empty
 * and whose Error is filled when the text is refused. Precision is counted in bits and matters
 * throughout, because a number printed at one precision and read back at another need not compare
 * equal.
 */
#include "engine/deep/big_float.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Texts that are already the shortest form of their value come back digit for digit.
TEST(BigFloatText, ShortestTextsComeBackDigitForDigit) {
    const std::string thousandDigits = "0." + std::string(999, '7') + "1";
    for (const std::string& text : std::initializer_list<std::string>{
             "0", "1", "-2.1", "1.25", "2.5", "0.001", "-0.74364388703715870475219150611477",
             "0.131825904205311970493132056385139", "1e-20", "1e-1000", "-3.5e-1000",
             "1.234567890123456789e+300" /* printed without the plus */, "123456789012345678901",
             "1e22", thousandDigits}) {
        const ParsedBigFloat parsed = BigFloat::FromText(text);
        ASSERT_TRUE(parsed.Value) << text << ": " << parsed.Error;
        std::string expected = text;
        if (text == "1.234567890123456789e+300") {
            expected = "1.234567890123456789e300";
        }
        EXPECT_EQ(parsed.Value->ToText(), expected);
    }
}

// Any value prints as text that reads back to it exactly, and no shorter text would.
TEST(BigFloatText, PrintedTextReadsBackToTheSameValue) {
    for (int bits : {64, 200, 3400}) {
        BigFloat third(1.0, bits);
        // Thirds have no finite binary expansion, so these values use the full width at each
        // precision and need long texts.
        third = third / 3L;
        BigFloat tiny = *BigFloat::FromText("1e-1000", bits).Value * 7L / 3L;
        for (const BigFloat& v : {third, tiny, -third}) {
            const std::string text = v.ToText();
            const ParsedBigFloat back = BigFloat::FromText(text, bits);
            ASSERT_TRUE(back.Value) << text;
            EXPECT_TRUE(*back.Value == v) << text;
            // One digit fewer no longer reads back.
            const size_t e = text.find('e');
            // The last digit before any exponent is dropped: "1.25e-7" has its e at index 4, so
            // the first 3 characters, "1.2", are kept and "e-7" is put back.
            std::string shorter = text.substr(0, e == std::string::npos ? text.size() - 1 : e - 1);
            if (e != std::string::npos) {
                shorter += text.substr(e);
            }
            EXPECT_FALSE(*BigFloat::FromText(shorter, bits).Value == v) << shorter;
        }
    }
}

TEST(BigFloatText, MalformedTextIsRefusedWithAReason) {
    for (const char* text : {"", "-", "abc", "1.2.3", "1e", "1e+", "0x10", "nan", "inf", " 1", "1 ",
                             "1,5", "--1", ".", "e5", "1e99999999999"}) {
        const ParsedBigFloat parsed = BigFloat::FromText(text);
        EXPECT_FALSE(parsed.Value) << "'" << text << "'";
        EXPECT_FALSE(parsed.Error.empty()) << "'" << text << "'";
    }
    // Digits may be missing on one side of the point, though not on both, and a leading plus and a
    // capital E are accepted.
    EXPECT_TRUE(BigFloat::FromText(".5").Value);
    EXPECT_TRUE(BigFloat::FromText("5.").Value);
    EXPECT_TRUE(BigFloat::FromText("+5E-3").Value);
}

// A text is read at enough bits for all its digits: a thousand-digit number keeps its last one.
TEST(BigFloatText, EveryDigitOfALongTextCounts) {
    const std::string a = "0." + std::string(999, '3') + "1";
    const std::string b = "0." + std::string(999, '3') + "2";
    EXPECT_FALSE(*BigFloat::FromText(a).Value == *BigFloat::FromText(b).Value);
    // A decimal digit carries log2(10), about 3.3219 bits, so 1000 digits need about 3322; the
    // bound leaves a little slack.
    EXPECT_GE(BigFloat::FromText(a).Value->Precision(), 3320);
}

TEST(BigFloatArithmetic, ResultsTakeTheWiderPrecisionAndRoundToNearest) {
    const BigFloat narrow(1.0, 64);
    const BigFloat wide(0x1p-300, 400); // 1 + 2^-300 needs 301 bits
    const BigFloat sum = narrow + wide;
    EXPECT_EQ(sum.Precision(), 400);
    // At 400 bits the sum is exact, so taking 1 away leaves 2^-300. Rounded to 64 bits it would be
    // 1, and the difference 0.
    EXPECT_TRUE(sum - narrow == wide);
    EXPECT_TRUE((narrow + wide * 2L) / 2L > wide);
    EXPECT_TRUE(narrow * 0.5 == BigFloat(0.5, 64));
    EXPECT_TRUE(narrow / 4.0 < narrow);
    EXPECT_TRUE(-wide < wide);
    EXPECT_TRUE((-wide).Abs() == wide);
    EXPECT_EQ(wide.Sign(), 1);
    EXPECT_EQ((-wide).Sign(), -1);
}

TEST(BigFloatArithmetic, CopiesAndMovesAreIndependentValues) {
    BigFloat a = *BigFloat::FromText("1.5", 128).Value;
    BigFloat b = a;
    b = b * 2L;
    EXPECT_EQ(a.ToText(), "1.5");
    EXPECT_EQ(b.ToText(), "3");
    BigFloat c = std::move(b);
    EXPECT_EQ(c.ToText(), "3");
    // b was moved from above, so this also checks that such an object can be assigned again,
    // taking the value and the 128 bits of a.
    b = a;
    EXPECT_EQ(b.ToText(), "1.5");
    EXPECT_EQ(b.Precision(), 128);
}

} // namespace
