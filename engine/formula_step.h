#pragma once

// The update of z = a + bi and the escape test of the formula types that run in lanes (0, 1, 3
// and 6), written once for Iterate and for the lane kernel. The operation order fixes the
// rounding, so it is written out step by step.
//
// Ops is the arithmetic over a value type V, one double or a vector of lanes:
//   Set(double), Add, Sub, Mul, Neg, and Greater(V, V) and GreaterEqual(V, V) (ordered: false
//   where either side is a NaN).
// Everything here depends on Ops, so a back-end built with other instruction-set flags shares no
// compiled function with the rest.

// One double, for Iterate. A lane back-end passes itself as Tag: its first updates, made one lane
// at a time, are then functions of its own, never merged by the linker with Iterate's, which must
// not run with the back-end's instruction-set flags.
template <class Tag = void> struct ScalarArithmetic {
    static double Set(double v) { return v; }
    static double Add(double a, double b) { return a + b; }
    static double Sub(double a, double b) { return a - b; }
    static double Mul(double a, double b) { return a * b; }
    static double Neg(double a) { return -a; }
    static bool Greater(double a, double b) { return a > b; }
    static bool GreaterEqual(double a, double b) { return a >= b; }
};

// Whether z has escaped, from the squares of its parts: |z|^2 > 4, and |z|^2 >= 4 for
// "mandellambda".
template <int Type, class Ops, class V> inline auto Escaped(V a2, V b2) {
    static_assert(Type == 0 || Type == 1 || Type == 3 || Type == 6);
    if constexpr (Type == 3) {
        return Ops::GreaterEqual(Ops::Add(a2, b2), Ops::Set(4.0));
    } else {
        return Ops::Greater(Ops::Add(a2, b2), Ops::Set(4.0));
    }
}

// One update of z under formula type Type for c = x + yi. a2 and b2 are the squares of z's parts
// that the escape test before it used; "manowar" also reads and keeps the z before, pa + pb i.
template <int Type, class Ops, class V>
inline void UpdateZ(V x, V y, V a2, V b2, V& a, V& b, [[maybe_unused]] V& pa,
                    [[maybe_unused]] V& pb) {
    static_assert(Type == 0 || Type == 1 || Type == 3 || Type == 6);
    [[maybe_unused]] const V two = Ops::Set(2.0);
    if constexpr (Type == 0) {
        const V t = Ops::Sub(a2, b2);
        b = Ops::Add(y, Ops::Mul(Ops::Mul(two, a), b));
        a = Ops::Add(x, t);
    } else if constexpr (Type == 1) {
        const V r1 = Ops::Sub(a2, b2);
        const V i1 = Ops::Mul(Ops::Mul(two, a), b);
        const V r2 = Ops::Sub(Ops::Mul(r1, r1), Ops::Mul(i1, i1));
        const V i2 = Ops::Mul(Ops::Mul(two, r1), i1);
        a = Ops::Add(x, r2);
        b = Ops::Add(y, i2);
    } else if constexpr (Type == 3) {
        // q = z * z; w = (1 - q.re) - q.im i; t = c * z; z = t * w, each product as Complex's.
        const V qre = Ops::Sub(a2, b2);
        const V qim = Ops::Add(Ops::Mul(a, b), Ops::Mul(b, a));
        const V wre = Ops::Sub(Ops::Set(1.0), qre);
        const V wim = Ops::Neg(qim);
        const V tre = Ops::Sub(Ops::Mul(x, a), Ops::Mul(y, b));
        const V tim = Ops::Add(Ops::Mul(x, b), Ops::Mul(y, a));
        a = Ops::Sub(Ops::Mul(tre, wre), Ops::Mul(tim, wim));
        b = Ops::Add(Ops::Mul(tre, wim), Ops::Mul(tim, wre));
    } else {
        const V re = Ops::Add(Ops::Add(x, pa), Ops::Sub(a2, b2));
        const V im = Ops::Add(Ops::Add(y, pb), Ops::Mul(Ops::Mul(two, a), b));
        pa = a;
        pb = b;
        a = re;
        b = im;
    }
}

// The z that the first update starts from: 0.5 for "mandellambda", else c, which "manowar" also
// takes as the z before.
template <int Type, class Ops, class V> inline void StartZ(V x, V y, V& a, V& b, V& pa, V& pb) {
    a = Type == 3 ? Ops::Set(0.5) : x;
    b = Type == 3 ? Ops::Set(0.0) : y;
    pa = x;
    pb = y;
}
