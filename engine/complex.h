#pragma once

// A complex value as two doubles. The product is written out so its rounding is fixed:
// (a.re*b.re - a.im*b.im) + (a.re*b.im + a.im*b.re)i.
struct Complex {
    double re = 0;
    double im = 0;
};

inline Complex operator+(Complex a, Complex b) {
    return {a.re + b.re, a.im + b.im};
}
inline Complex operator-(Complex a, Complex b) {
    return {a.re - b.re, a.im - b.im};
}
inline Complex operator*(Complex a, Complex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
inline double NormSquared(Complex z) {
    return z.re * z.re + z.im * z.im;
}
