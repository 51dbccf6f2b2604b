/*
 * Wraps an MPFR number as a C++ value that owns its storage and carries its own precision, with
 * every operation rounding to nearest. Decimal text is checked for its shape first, and its count
 * of significant digits sets the precision when the caller names none. On the way out, the digits
 * are cut to the fewest that still read back as the same number, then laid out in plain or
 * exponent form.
 */
#include "big_float.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr int MinPrecision = MPFR_PREC_MIN > 2 ? MPFR_PREC_MIN : 2;

int ClampPrecision(long bits) {
    return static_cast<int>(std::clamp<long>(
        bits, MinPrecision, MPFR_PREC_MAX > INT_MAX / 2 ? INT_MAX / 2 : MPFR_PREC_MAX));
}

// The shape of decimal text, checked before MPFR reads it (MPFR also takes "nan", "inf", hex
// and leading blanks, none of which is a coordinate).
struct DecimalShape {
    int Digits = 0; // significant digits, leading zeros dropped
    std::string Error;
};

// Digits counts from the first nonzero digit on, trailing zeros included: "-0.00120" gives 3, and
// "0.000" gives 0, which is how FromText tells a true zero from a number that underflowed.
DecimalShape CheckDecimal(std::string_view text) {
    DecimalShape shape;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    int digits = 0;
    bool point = false;
    bool leading = true;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '.') {
            if (point) {
                shape.Error = "a second decimal point";
                return shape;
            }
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(ch))) {
            ++digits;
            if (ch != '0' || !leading) {
                leading = false;
                ++shape.Digits;
            }
        } else {
            break;
        }
    }
    // One digit on either side of the point is enough, so ".5" and "5." pass while "." and "+" do
    // not.
    if (digits == 0) {
        shape.Error = text.empty() ? "no number" : "no digits before the exponent or at all";
        return shape;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        int expDigits = 0;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            ++expDigits;
        }
        if (expDigits == 0) {
            shape.Error = "an exponent without digits";
            return shape;
        }
        if (expDigits > 9) {
            shape.Error = "an exponent too large";
            return shape;
        }
    }
    // The scan stops at the first character that fits nowhere, so a trailing blank or the x of
    // "0x10" ends up here.
    if (i != text.size()) {
        shape.Error = std::string("an unexpected character '") + text[i] + "'";
    }
    return shape;
}

// Digits and exponent as MPFR gives them: 0.d1d2... * 10^exp10.
std::string Digits(mpfr_srcptr v, size_t count, mpfr_exp_t& exp10) {
    // Given a null buffer MPFR allocates the string itself, and it has to go back through
    // mpfr_free_str.
    char* raw = mpfr_get_str(nullptr, &exp10, 10, count, v, MPFR_RNDN);
    std::string digits = raw;
    mpfr_free_str(raw);
    return digits;
}

bool ReadsBack(mpfr_srcptr v, const std::string& text) {
    mpfr_t back;
    // Reading at v's own precision is what makes the test meaningful: at another precision the
    // same text could round to a different number.
    mpfr_init2(back, mpfr_get_prec(v));
    mpfr_strtofr(back, text.c_str(), nullptr, 10, MPFR_RNDN);
    const bool same = mpfr_equal_p(back, v) != 0;
    mpfr_clear(back);
    return same;
}

// "-0.00123", "12.5" or "1.5e-1000", from MPFR's digits (sign first, no point).
std::string Format(std::string digits, mpfr_exp_t exp10) {
    std::string out;
    if (!digits.empty() && digits[0] == '-') {
        out.push_back('-');
        digits.erase(0, 1);
    }
    // The digits stand behind an implied "0.", so dropping trailing zeros leaves the value alone.
    // One digit is kept.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const long n = static_cast<long>(digits.size());
    const long point = static_cast<long>(exp10); // digits before the decimal point
    // Plain form reaches from five zeros after the point up to 21 digits before it: digits "123"
    // with point -2 give 0.00123, "12" with point 4 gives 1200, and "1" with point 22 goes on to
    // 1e21.
    if (point > -6 && point <= 21) {
        if (point <= 0) {
            out.append("0.").append(static_cast<size_t>(-point), '0').append(digits);
        } else if (point >= n) {
            out.append(digits).append(static_cast<size_t>(point - n), '0');
        } else {
            out.append(digits, 0, static_cast<size_t>(point))
                .append(".")
                .append(digits, static_cast<size_t>(point));
        }
        return out;
    }
    out.append(digits, 0, 1);
    if (n > 1) {
        out.append(".").append(digits, 1);
    }
    // The exponent drops by one because the point moves from before the first digit to after it.
    out.append("e").append(std::to_string(point - 1));
    return out;
}

} // namespace

BigFloat::BigFloat(int precisionBits) {
    mpfr_init2(Value, ClampPrecision(precisionBits));
    // mpfr_init2 leaves a NaN, so the zero has to be set; the 1 makes it +0.
    mpfr_set_zero(Value, 1);
}

BigFloat::BigFloat(double value, int precisionBits) {
    mpfr_init2(Value, ClampPrecision(precisionBits));
    mpfr_set_d(Value, value, MPFR_RNDN);
}

BigFloat::BigFloat(const BigFloat& other) {
    mpfr_init2(Value, mpfr_get_prec(other.Value));
    mpfr_set(Value, other.Value, MPFR_RNDN);
}

BigFloat::BigFloat(BigFloat&& other) noexcept {
    // The moved-from value keeps a valid (tiny) MPFR number so that its destructor works.
    mpfr_init2(Value, MinPrecision);
    // The swap exchanges precision as well as digits, so nothing is rounded, and other is left
    // holding a NaN.
    mpfr_swap(Value, other.Value);
}

BigFloat& BigFloat::operator=(const BigFloat& other) {
    // mpfr_set_prec discards the value it is called on, so self-assignment would lose the number
    // without this test.
    if (this != &other) {
        mpfr_set_prec(Value, mpfr_get_prec(other.Value));
        mpfr_set(Value, other.Value, MPFR_RNDN);
    }
    return *this;
}

BigFloat& BigFloat::operator=(BigFloat&& other) noexcept {
    // The old number goes to other and is freed by its destructor; moving a value onto itself
    // changes nothing.
    mpfr_swap(Value, other.Value);
    return *this;
}

BigFloat::~BigFloat() {
    mpfr_clear(Value);
}

int BigFloat::PrecisionForText(std::string_view text) {
    const DecimalShape shape = CheckDecimal(text);
    // log2(10) < 3.33 bits a digit, and a margin so that the last digit is well inside.
    return std::max(DefaultPrecision, ClampPrecision(shape.Digits * 333L / 100 + 16));
}

ParsedBigFloat BigFloat::FromText(std::string_view text, int precisionBits) {
    ParsedBigFloat result;
    const DecimalShape shape = CheckDecimal(text);
    if (!shape.Error.empty()) {
        result.Error = "not a decimal number: " + shape.Error;
        return result;
    }
    BigFloat value(precisionBits > 0 ? precisionBits : PrecisionForText(text));
    // A string_view need not end in a null character, which mpfr_strtofr relies on.
    const std::string zeroEnded(text);
    // MPFR's flags stay set until cleared, so an overflow from earlier arithmetic would otherwise
    // be blamed on this text.
    mpfr_clear_flags();
    mpfr_strtofr(value.Value, zeroEnded.c_str(), nullptr, 10, MPFR_RNDN);
    if (mpfr_inf_p(value.Value) || mpfr_overflow_p()) {
        result.Error = "the number is too large";
    } else if ((mpfr_zero_p(value.Value) && shape.Digits > 0) || mpfr_underflow_p()) {
        // A zero result is an error only if the text had a significant digit; "0.000" has none and
        // is accepted.
        result.Error = "the number is too small";
    } else {
        result.Value = std::move(value);
    }
    return result;
}

std::string BigFloat::ToText() const {
    if (mpfr_zero_p(Value)) {
        return mpfr_signbit(Value) ? "-0" : "0";
    }
    // These words are for display: FromText rejects them, as they hold no digits.
    if (!mpfr_number_p(Value)) {
        return mpfr_nan_p(Value) ? "nan" : (mpfr_sgn(Value) < 0 ? "-inf" : "inf");
    }
    const auto textOf = [this](size_t count) {
        mpfr_exp_t exp10 = 0;
        std::string digits = Digits(Value, count, exp10);
        return Format(std::move(digits), exp10);
    };
    // MPFR's own count always reads back, and a count that reads back is followed by counts
    // that do too (the nearest text of more digits is no farther; only beside a power of two,
    // whose lower neighbour is nearer than its upper one, can a longer text fall outside), so
    // the shortest is found by halving: a thousand-digit number in a dozen tries rather than a
    // thousand. Whatever the halving ends at reads back.
    size_t fails = 0;
    // The answer stays above fails and at or below reads. For 0.1 at 53 bits reads starts at 17
    // and the tries are 8, 4, 2 and 1 digits, all reading back, which leaves "0.1".
    size_t reads = mpfr_get_str_ndigits(10, mpfr_get_prec(Value));
    std::string text; // of `reads` digits, once a count below MPFR's own has read back
    while (reads - fails > 1) {
        const size_t count = fails + (reads - fails) / 2;
        std::string shorter = textOf(count);
        if (ReadsBack(Value, shorter)) {
            reads = count;
            text = std::move(shorter);
        } else {
            fails = count;
        }
    }
    // An empty text means every shorter count failed, so the full count is formatted here for the
    // first time.
    return text.empty() ? textOf(reads) : text;
}

BigFloat BigFloat::WithPrecision(int precisionBits) const {
    // Widening is exact; narrowing rounds to nearest.
    BigFloat result(precisionBits);
    mpfr_set(result.Value, Value, MPFR_RNDN);
    return result;
}

double BigFloat::Mantissa(long& exponent) const {
    if (mpfr_zero_p(Value)) {
        exponent = 0;
        return 0.0;
    }
    // The result has a magnitude from 0.5 up to but not including 1, to be scaled by 2^exponent:
    // 12 gives 0.75 and 4. Numbers far outside a double's range can thus still be handled in
    // doubles.
    return mpfr_get_d_2exp(&exponent, Value, MPFR_RNDN);
}

long BigFloat::Exponent() const {
    // Zero has no exponent of its own. Half of LONG_MIN puts it very low, yet leaves room to add
    // or subtract another exponent without overflow.
    return mpfr_zero_p(Value) ? LONG_MIN / 2 : static_cast<long>(mpfr_get_exp(Value));
}

BigFloat BigFloat::Abs() const {
    BigFloat result(Precision());
    mpfr_abs(result.Value, Value, MPFR_RNDN);
    return result;
}

BigFloat BigFloat::operator-() const {
    BigFloat result(Precision());
    mpfr_neg(result.Value, Value, MPFR_RNDN);
    return result;
}

namespace {
// Mixed operands give a result of the larger precision, 53 and 200 bits giving 200, so the finer
// one is not cut down to the coarser.
int Wider(const BigFloat& a, const BigFloat& b) {
    return std::max(a.Precision(), b.Precision());
}
} // namespace

BigFloat operator+(const BigFloat& a, const BigFloat& b) {
    BigFloat r(Wider(a, b));
    mpfr_add(r.Value, a.Value, b.Value, MPFR_RNDN);
    return r;
}
BigFloat operator-(const BigFloat& a, const BigFloat& b) {
    BigFloat r(Wider(a, b));
    mpfr_sub(r.Value, a.Value, b.Value, MPFR_RNDN);
    return r;
}
BigFloat operator*(const BigFloat& a, const BigFloat& b) {
    BigFloat r(Wider(a, b));
    mpfr_mul(r.Value, a.Value, b.Value, MPFR_RNDN);
    return r;
}
BigFloat operator/(const BigFloat& a, const BigFloat& b) {
    BigFloat r(Wider(a, b));
    mpfr_div(r.Value, a.Value, b.Value, MPFR_RNDN);
    return r;
}
// With a plain number on the right the result keeps a's precision, and MPFR takes b exactly, so
// there is a single rounding.
BigFloat operator*(const BigFloat& a, long b) {
    BigFloat r(a.Precision());
    mpfr_mul_si(r.Value, a.Value, b, MPFR_RNDN);
    return r;
}
BigFloat operator/(const BigFloat& a, long b) {
    BigFloat r(a.Precision());
    mpfr_div_si(r.Value, a.Value, b, MPFR_RNDN);
    return r;
}
BigFloat operator*(const BigFloat& a, double b) {
    BigFloat r(a.Precision());
    mpfr_mul_d(r.Value, a.Value, b, MPFR_RNDN);
    return r;
}
// Here b is the double as stored: dividing by 0.1 divides by the double nearest a tenth.
BigFloat operator/(const BigFloat& a, double b) {
    BigFloat r(a.Precision());
    mpfr_div_d(r.Value, a.Value, b, MPFR_RNDN);
    return r;
}
// Values are compared exactly, whatever their precisions: a tenth at 53 bits differs from a tenth
// at 200. The two zeros are equal, and a NaN equals nothing.
bool operator==(const BigFloat& a, const BigFloat& b) {
    return mpfr_equal_p(a.Value, b.Value) != 0;
}
std::partial_ordering operator<=>(const BigFloat& a, const BigFloat& b) {
    // mpfr_cmp returns 0 when an operand is NaN, which would pass for equivalent if this were not
    // tested first.
    if (mpfr_unordered_p(a.Value, b.Value)) {
        return std::partial_ordering::unordered;
    }
    const int c = mpfr_cmp(a.Value, b.Value);
    return c < 0 ? std::partial_ordering::less
                 : (c > 0 ? std::partial_ordering::greater : std::partial_ordering::equivalent);
}
