#pragma once

// A real number of any precision: an owned MPFR value, copyable, with the arithmetic the mapping
// and the zoom need. Results carry the larger precision of their operands and round to nearest.

#include <compare>
#include <mpfr.h>
#include <optional>
#include <string>
#include <string_view>

struct ParsedBigFloat;

class BigFloat {
public:
    static constexpr int DefaultPrecision = 64; // bits

    explicit BigFloat(int precisionBits = DefaultPrecision); // zero
    BigFloat(double value, int precisionBits);               // exact from 53 bits on
    BigFloat(const BigFloat& other);
    BigFloat(BigFloat&& other) noexcept;
    BigFloat& operator=(const BigFloat& other);
    BigFloat& operator=(BigFloat&& other) noexcept;
    ~BigFloat();

    // Decimal text: an optional sign, digits with at most one point, an optional exponent
    // ("e-1000"). precisionBits 0 reads it at enough bits for every digit it gives.
    static ParsedBigFloat FromText(std::string_view text, int precisionBits = 0);
    // The bits that keep every digit of the text (with a margin), at least DefaultPrecision.
    static int PrecisionForText(std::string_view text);

    // The shortest decimal text that reads back to this value at its precision.
    std::string ToText() const;

    int Precision() const { return static_cast<int>(mpfr_get_prec(Value)); }
    // The value rounded (or widened, exactly) to another precision.
    BigFloat WithPrecision(int precisionBits) const;
    double ToDouble() const { return mpfr_get_d(Value, MPFR_RNDN); }
    // m and e with this value = m * 2^e, 0.5 <= |m| < 1; e is 0 for zero.
    double Mantissa(long& exponent) const;
    // e with 2^(e-1) <= |value| < 2^e; a very small number for zero.
    long Exponent() const;
    bool IsZero() const { return mpfr_zero_p(Value) != 0; }
    bool IsFinite() const { return mpfr_number_p(Value) != 0; }
    int Sign() const { return mpfr_sgn(Value); }

    BigFloat Abs() const;
    BigFloat operator-() const;
    friend BigFloat operator+(const BigFloat& a, const BigFloat& b);
    friend BigFloat operator-(const BigFloat& a, const BigFloat& b);
    friend BigFloat operator*(const BigFloat& a, const BigFloat& b);
    friend BigFloat operator/(const BigFloat& a, const BigFloat& b);
    friend BigFloat operator*(const BigFloat& a, long b);
    friend BigFloat operator/(const BigFloat& a, long b);
    friend BigFloat operator*(const BigFloat& a, double b);
    friend BigFloat operator/(const BigFloat& a, double b);
    friend bool operator==(const BigFloat& a, const BigFloat& b);
    friend std::partial_ordering operator<=>(const BigFloat& a, const BigFloat& b);

    mpfr_srcptr Get() const { return Value; }
    mpfr_ptr Get() { return Value; }

private:
    mpfr_t Value;
};

struct ParsedBigFloat {
    std::optional<BigFloat> Value;
    std::string Error; // why the text was refused, when Value is empty
};
