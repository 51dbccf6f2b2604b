#pragma once

// Numbers with a double mantissa and an integer exponent of their own, for the differences of a
// deep view that lie below the range of doubles (pixel spacings under about 1e-300). A complex
// value shares one exponent between its parts: perturbation needs a difference's precision
// relative to its modulus, not to each part, and one exponent makes a product four plain
// multiplications and one rescaling.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

// A plain complex pair of doubles, with the operations of the perturbation steps.
struct DoubleComplex {
    double Re = 0;
    double Im = 0;
};

inline DoubleComplex operator+(DoubleComplex a, DoubleComplex b) {
    return {a.Re + b.Re, a.Im + b.Im};
}
inline DoubleComplex operator-(DoubleComplex a, DoubleComplex b) {
    return {a.Re - b.Re, a.Im - b.Im};
}
inline DoubleComplex operator*(DoubleComplex a, DoubleComplex b) {
    return {a.Re * b.Re - a.Im * b.Im, a.Re * b.Im + a.Im * b.Re};
}
inline DoubleComplex Twice(DoubleComplex a) {
    return {a.Re + a.Re, a.Im + a.Im};
}
inline double Norm(DoubleComplex a) {
    return a.Re * a.Re + a.Im * a.Im;
}

namespace float_exp_detail {

// 2^e for -1022 <= e <= 1023, from its bits.
inline double PowerOfTwo(int64_t e) {
    return std::bit_cast<double>(static_cast<uint64_t>(e + 1023) << 52);
}

// e with x * 2^-e in [0.5, 1), for a finite non-zero x.
inline int64_t ExponentOf(double x) {
    const int64_t bits = static_cast<int64_t>((std::bit_cast<uint64_t>(x) >> 52) & 0x7ff);
    if (bits == 0) {
        int e = 0;
        std::frexp(x, &e);
        return e;
    }
    return bits - 1022;
}

inline constexpr int64_t ZeroExponent = -(int64_t{1} << 50);

// Whether a value of at most 1 in modulus goes into doubles as x * PowerOfTwo(e): the power is
// normal and the product rounds as ldexp rounds.
inline bool ScalesByPowerOfTwo(int64_t e) {
    return e > -1022 && e < 1023;
}

} // namespace float_exp_detail

// A non-negative-or-signed real m * 2^e; m is 0 or 0.5 <= |m| < 1.
struct ExpReal {
    double M = 0;
    int64_t E = float_exp_detail::ZeroExponent;

    static ExpReal Of(double m, int64_t e) {
        using namespace float_exp_detail;
        if (m == 0 || !std::isfinite(m)) {
            return {m, m == 0 ? ZeroExponent : e};
        }
        const int64_t k = ExponentOf(m);
        if (k > -1000 && k < 1000) {
            return {m * PowerOfTwo(-k), e + k};
        }
        return {std::ldexp(m, static_cast<int>(-k)), e + k};
    }
    double ToDouble() const {
        using namespace float_exp_detail;
        if (M == 0) {
            return 0.0;
        }
        if (ScalesByPowerOfTwo(E)) {
            return M * PowerOfTwo(E);
        }
        return std::ldexp(M, static_cast<int>(std::clamp<int64_t>(E, -2000, 2000)));
    }
};

inline ExpReal operator*(ExpReal a, ExpReal b) {
    return ExpReal::Of(a.M * b.M, a.E + b.E);
}
inline ExpReal operator/(ExpReal a, ExpReal b) {
    return ExpReal::Of(a.M / b.M, a.E - b.E);
}
inline ExpReal operator+(ExpReal a, ExpReal b) {
    using namespace float_exp_detail;
    if (a.E < b.E) {
        std::swap(a, b);
    }
    const int64_t d = b.E - a.E;
    if (b.M == 0 || d < -80) {
        return a;
    }
    return ExpReal::Of(a.M + b.M * PowerOfTwo(d), a.E);
}
inline ExpReal operator-(ExpReal a, ExpReal b) {
    return a + ExpReal{-b.M, b.E};
}
// a < b, for normalised values.
inline bool operator<(ExpReal a, ExpReal b) {
    // Squared sizes and radii, the values the tables compare, are positive but for zeros.
    if (a.M > 0 && b.M > 0) {
        return a.E < b.E || (a.E == b.E && a.M < b.M);
    }
    if ((a.M < 0) != (b.M < 0) || a.M == 0 || b.M == 0) {
        return a.M < b.M;
    }
    if (a.E != b.E) {
        return (a.E < b.E) == (a.M > 0);
    }
    return a.M < b.M;
}
inline ExpReal Min(ExpReal a, ExpReal b) {
    return b < a ? b : a;
}
inline ExpReal Max(ExpReal a, ExpReal b) {
    return a < b ? b : a;
}
inline ExpReal SquareRoot(ExpReal a) {
    if (a.M <= 0) {
        return {};
    }
    // An even exponent keeps the root's exponent whole.
    const bool odd = (a.E & 1) != 0;
    return ExpReal::Of(std::sqrt(odd ? a.M * 2 : a.M), (odd ? a.E - 1 : a.E) / 2);
}

// A complex value (re + im i) * 2^e with max(|re|, |im|) in [0.5, 1), or zero.
struct ExpComplex {
    double Re = 0;
    double Im = 0;
    int64_t E = float_exp_detail::ZeroExponent;

    static ExpComplex Of(double re, double im, int64_t e) {
        using namespace float_exp_detail;
        const double most = std::max(std::abs(re), std::abs(im));
        if (most == 0) {
            return {};
        }
        const int64_t k = ExponentOf(most);
        if (k > -1000 && k < 1000) {
            const double s = PowerOfTwo(-k);
            return {re * s, im * s, e + k};
        }
        return {std::ldexp(re, static_cast<int>(-k)), std::ldexp(im, static_cast<int>(-k)), e + k};
    }
    static ExpComplex Of(DoubleComplex z) { return Of(z.Re, z.Im, 0); }

    DoubleComplex ToDouble() const {
        using namespace float_exp_detail;
        if (Re == 0 && Im == 0) {
            return {};
        }
        if (ScalesByPowerOfTwo(E)) {
            const double s = PowerOfTwo(E);
            return {Re * s, Im * s};
        }
        const int e = static_cast<int>(std::clamp<int64_t>(E, -2000, 2000));
        return {std::ldexp(Re, e), std::ldexp(Im, e)};
    }
};

inline ExpComplex operator*(ExpComplex a, ExpComplex b) {
    return ExpComplex::Of(a.Re * b.Re - a.Im * b.Im, a.Re * b.Im + a.Im * b.Re, a.E + b.E);
}
inline ExpComplex operator*(ExpComplex a, ExpReal b) {
    return ExpComplex::Of(a.Re * b.M, a.Im * b.M, a.E + b.E);
}
inline ExpComplex operator+(ExpComplex a, ExpComplex b) {
    using namespace float_exp_detail;
    if (a.E < b.E) {
        std::swap(a, b);
    }
    const int64_t d = b.E - a.E;
    if (d < -80) {
        return a;
    }
    const double s = PowerOfTwo(d);
    return ExpComplex::Of(a.Re + b.Re * s, a.Im + b.Im * s, a.E);
}
inline ExpComplex operator-(ExpComplex a, ExpComplex b) {
    return a + ExpComplex{-b.Re, -b.Im, b.E};
}
inline ExpComplex Twice(ExpComplex a) {
    return {a.Re, a.Im, a.Re == 0 && a.Im == 0 ? a.E : a.E + 1};
}
// |a|^2.
inline ExpReal Norm(ExpComplex a) {
    return ExpReal::Of(a.Re * a.Re + a.Im * a.Im, 2 * a.E);
}
inline ExpReal Modulus(ExpComplex a) {
    return SquareRoot(Norm(a));
}
