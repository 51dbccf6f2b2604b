/*
 * Produces two images of iteration counts to compare, one iterated directly in MPFR and one asked
 * of DeepPointColors. For the direct one, each pixel becomes a point c, and BruteForceCount
 * applies Update to z until its squared norm passes the bound or the limit is reached; Update
 * draws on Function and the complex helpers above it. Temporaries share one bit count, passed down
 * through the calls. In both images threads claim rows from an atomic counter and write only to
 * their own row, so the output needs no lock.
 */
#include "tests/engine/deep/brute_force.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// A number that frees itself.
struct Mp {
    // mpfr_init2 leaves the number NaN, so it must be set before it is read. An mpfr_t points to
    // its digits, and a plain copy would free them twice; hence no copying.
    explicit Mp(int bits) { mpfr_init2(v, bits); }
    ~Mp() { mpfr_clear(v); }
    Mp(const Mp&) = delete;
    Mp& operator=(const Mp&) = delete;
    mpfr_t v;
};

struct Cx {
    explicit Cx(int bits) : re(bits), im(bits) {}
    Mp re, im;
};

constexpr mpfr_rnd_t R = MPFR_RNDN;

void Set(Cx& out, const Cx& a) {
    mpfr_set(out.re.v, a.re.v, R);
    mpfr_set(out.im.v, a.im.v, R);
}

// out = a * b, any aliasing.
void Mul(Cx& out, const Cx& a, const Cx& b, int bits) {
    // Both parts are finished in temporaries before out is touched, since out may be a or b and
    // the imaginary part still needs the old real parts.
    Mp re(bits), im(bits), t(bits);
    mpfr_mul(re.v, a.re.v, b.re.v, R);
    mpfr_mul(t.v, a.im.v, b.im.v, R);
    mpfr_sub(re.v, re.v, t.v, R);
    mpfr_mul(im.v, a.re.v, b.im.v, R);
    mpfr_mul(t.v, a.im.v, b.re.v, R);
    mpfr_add(im.v, im.v, t.v, R);
    mpfr_set(out.re.v, re.v, R);
    mpfr_set(out.im.v, im.v, R);
}

void Add(Cx& out, const Cx& a, const Cx& b) {
    mpfr_add(out.re.v, a.re.v, b.re.v, R);
    mpfr_add(out.im.v, a.im.v, b.im.v, R);
}

// out = a / b as a (conj b) / |b|^2.
void Div(Cx& out, const Cx& a, const Cx& b, int bits) {
    Cx conj(bits);
    mpfr_set(conj.re.v, b.re.v, R);
    mpfr_neg(conj.im.v, b.im.v, R);
    Mp n(bits), t(bits);
    mpfr_sqr(n.v, b.re.v, R);
    mpfr_sqr(t.v, b.im.v, R);
    mpfr_add(n.v, n.v, t.v, R);
    // b has been read in full by now, into conj and n, so out may also be b. With b = 0 this
    // becomes 0 / 0, NaN in both parts.
    Mul(out, a, conj, bits);
    mpfr_div(out.re.v, out.re.v, n.v, R);
    mpfr_div(out.im.v, out.im.v, n.v, R);
}

// e^z, sin z, cos z through e^(iz) and e^(-iz), and the hyperbolic ones through e^z and e^-z:
// other identities than the library's.
void Exp(Cx& out, const Cx& z, int bits) {
    // z.re is used up before out.re is overwritten, so out may be z.
    Mp e(bits);
    mpfr_exp(e.v, z.re.v, R);
    mpfr_cos(out.re.v, z.im.v, R);
    mpfr_sin(out.im.v, z.im.v, R);
    mpfr_mul(out.re.v, out.re.v, e.v, R);
    mpfr_mul(out.im.v, out.im.v, e.v, R);
}

// (e^w + sign e^-w) / 2 into out, for w = z or iz.
void HalfSum(Cx& out, const Cx& w, int sign, int bits) {
    Cx p(bits), m(bits), neg(bits);
    Exp(p, w, bits);
    mpfr_neg(neg.re.v, w.re.v, R);
    mpfr_neg(neg.im.v, w.im.v, R);
    Exp(m, neg, bits);
    if (sign < 0) {
        mpfr_neg(m.re.v, m.re.v, R);
        mpfr_neg(m.im.v, m.im.v, R);
    }
    Add(out, p, m);
    mpfr_div_2ui(out.re.v, out.re.v, 1, R);
    mpfr_div_2ui(out.im.v, out.im.v, 1, R);
}

void Sinh(Cx& out, const Cx& z, int bits) {
    HalfSum(out, z, -1, bits);
}
void Cosh(Cx& out, const Cx& z, int bits) {
    HalfSum(out, z, 1, bits);
}
// sin z = -i sinh(iz), cos z = cosh(iz).
void Sin(Cx& out, const Cx& z, int bits) {
    // iz is -im + i re, and -i (a + bi) = b - ai gives the swap at the end. For z = i, iz is -1, s
    // is -1.1752, and out is 1.1752i.
    Cx iz(bits), s(bits);
    mpfr_neg(iz.re.v, z.im.v, R);
    mpfr_set(iz.im.v, z.re.v, R);
    Sinh(s, iz, bits);
    mpfr_set(out.re.v, s.im.v, R);
    mpfr_neg(out.im.v, s.re.v, R);
}
void Cos(Cx& out, const Cx& z, int bits) {
    Cx iz(bits);
    mpfr_neg(iz.re.v, z.im.v, R);
    mpfr_set(iz.im.v, z.re.v, R);
    Cosh(out, iz, bits);
}

// The argument with a real number's sign of zero ignored.
void Arg(Mp& out, const Cx& z) {
    // atan2 would give -pi for a negative real with imaginary part -0; here -4 gives +pi whichever
    // zero it carries.
    if (mpfr_zero_p(z.im.v)) {
        if (mpfr_sgn(z.re.v) < 0) {
            mpfr_const_pi(out.v, R);
        } else {
            mpfr_set_zero(out.v, 1);
        }
    } else {
        mpfr_atan2(out.v, z.im.v, z.re.v, R);
    }
}

// The index follows the order of the FunctionNames list, from 0 for sin to 12 for ident, and must
// stay in step with it. out must not be z: the log case writes out.re before Arg reads z.re.
void Function(int index, Cx& out, const Cx& z, int bits) {
    Cx a(bits), b(bits);
    Mp m(bits), t(bits);
    switch (index) {
    case 0:
        Sin(out, z, bits);
        return;
    case 1:
        Sinh(out, z, bits);
        return;
    case 2:
        Cos(out, z, bits);
        return;
    case 3:
        Cosh(out, z, bits);
        return;
    case 4:
        Sin(a, z, bits);
        Cos(b, z, bits);
        Div(out, a, b, bits);
        return;
    case 5:
        Sinh(a, z, bits);
        Cosh(b, z, bits);
        Div(out, a, b, bits);
        return;
    case 6:
        Cos(a, z, bits);
        Sin(b, z, bits);
        Div(out, a, b, bits);
        return;
    case 7:
        Cosh(a, z, bits);
        Sinh(b, z, bits);
        Div(out, a, b, bits);
        return;
    case 8:
        Exp(out, z, bits);
        return;
    case 9:
        mpfr_hypot(m.v, z.re.v, z.im.v, R);
        mpfr_log(out.re.v, m.v, R);
        Arg(out.im, z);
        return;
    case 10:
        // The principal square root, not the square: root of |z| at half the argument. For -4, m
        // is 2 and t is pi/2, giving about 2i.
        mpfr_hypot(m.v, z.re.v, z.im.v, R);
        mpfr_sqrt(m.v, m.v, R);
        Arg(t, z);
        mpfr_div_2ui(t.v, t.v, 1, R);
        mpfr_cos(out.re.v, t.v, R);
        mpfr_sin(out.im.v, t.v, R);
        mpfr_mul(out.re.v, out.re.v, m.v, R);
        mpfr_mul(out.im.v, out.im.v, m.v, R);
        return;
    case 11:
        mpfr_set_ui(a.re.v, 1, R);
        mpfr_set_zero(a.im.v, 1);
        Div(out, a, z, bits);
        return;
    default:
        Set(out, z);
        return;
    }
}

// One update of z (p is manowar's z before).
void Update(const DeepFormula& f, Cx& z, Cx& p, const Cx& c, int bits) {
    // New values are built in w and q because z is still needed while they are computed.
    Cx w(bits), q(bits);
    switch (f.FractalType) {
    case 1:
        Mul(q, z, z, bits);
        Mul(q, q, q, bits);
        Add(z, q, c);
        return;
    case 2:
        Function(f.FunctionIndex, w, z, bits);
        Mul(z, c, w, bits);
        return;
    case 3:
        Mul(q, z, z, bits);
        // q becomes 1 - z^2, so the update is c z (1 - z^2).
        mpfr_ui_sub(q.re.v, 1, q.re.v, R);
        mpfr_neg(q.im.v, q.im.v, R);
        Mul(w, c, z, bits);
        Mul(z, w, q, bits);
        return;
    case 4:
        Function(f.FunctionIndex, w, z, bits);
        Exp(q, z, bits);
        Add(q, q, c);
        Add(z, q, w);
        return;
    case 5:
        Function(f.FunctionIndex, w, z, bits);
        Mul(q, z, z, bits);
        Add(q, q, c);
        Add(z, q, w);
        return;
    case 6:
        Mul(q, z, z, bits);
        Add(q, q, p);
        // p is replaced only after the sum has used it, and before z is overwritten.
        Set(p, z);
        Add(z, q, c);
        return;
    default:
        Mul(q, z, z, bits);
        Add(z, q, c);
        return;
    }
}

} // namespace

int32_t BruteForceCount(const DeepFormula& f, mpfr_srcptr cre, mpfr_srcptr cim, int bits) {
    Cx c(bits), z(bits), p(bits);
    mpfr_set(c.re.v, cre, R);
    mpfr_set(c.im.v, cim, R);
    if (f.FractalType == 3) {
        // This type starts at 0.5 instead of c, so its first update gives 0.5 * 0.75 c = 0.375 c.
        mpfr_set_d(z.re.v, 0.5, R);
        mpfr_set_zero(z.im.v, 1);
    } else {
        Set(z, c);
    }
    // With z and p both c, manowar's first update gives c^2 + 2c.
    Set(p, c);
    // A limit of 3000 lets the count reach 3001, and a negative one acts as 0, so at least one
    // update is made. The sum is done in 64 bits so that adding 1 cannot overflow.
    const int64_t countMax = static_cast<int64_t>(std::max(f.MaxIterations, 0)) + 1;
    // Types 2 to 5 stop at a squared norm of exactly 4, the others only above it. For type 0, c =
    // -2 settles at z = 2 with norm 4, so it runs to the limit.
    const bool orEqual = f.FractalType >= 2 && f.FractalType <= 5;
    Mp norm(bits), t(bits);
    for (int64_t n = 1;; ++n) {
        Update(f, z, p, c, bits);
        mpfr_sqr(norm.v, z.re.v, R);
        mpfr_sqr(t.v, z.im.v, R);
        mpfr_add(norm.v, norm.v, t.v, R);
        // mpfr_cmp_ui returns 0 for NaN, which would look like exactly 4 and stop the orEqual
        // types; -1 keeps them running to the limit.
        const int cmp = mpfr_nan_p(norm.v) ? -1 : mpfr_cmp_ui(norm.v, 4);
        if ((orEqual ? cmp >= 0 : cmp > 0) || n >= countMax) {
            return static_cast<int32_t>(n);
        }
    }
}

namespace {

// f is called from several threads at once, so it must not change shared state without protection.
// out must already have its full size.
template <class CountOf>
void EveryRow(int height, std::vector<int32_t>& out, int width, CountOf f) {
    std::atomic<int> next{0};
    auto work = [&] {
        for (int py = next++; py < height; py = next++) {
            for (int px = 0; px < width; ++px) {
                out[static_cast<size_t>(py) * width + px] = f(px, py);
            }
        }
        mpfr_free_cache(); // the thread's own constants, before it ends
    };
    // hardware_concurrency may return 0 when the number is unknown, so at least one thread is
    // started.
    const unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < n; ++i) {
        threads.emplace_back(work);
    }
    for (std::thread& t : threads) {
        t.join();
    }
}

} // namespace

std::vector<int32_t> BruteForceImage(const DeepView& view, const DeepFormula& formula, int width,
                                     int height, int extraBits) {
    const int bits = view.PrecisionBits + extraBits;
    std::vector<int32_t> out(static_cast<size_t>(width) * height);
    EveryRow(height, out, width, [&](int px, int py) {
        Mp spacing(bits), x(bits), y(bits);
        // The spacing comes from the height alone and serves both axes, so pixels are square. With
        // Extent 4 and height 8 it is 0.5, and pixel (2, 1) lies at Left + 1, Top - 0.5: rows run
        // downwards.
        mpfr_div_si(spacing.v, view.Extent.Get(), height, R);
        mpfr_mul_si(x.v, spacing.v, px, R);
        mpfr_add(x.v, view.Left.Get(), x.v, R);
        mpfr_mul_si(y.v, spacing.v, py, R);
        mpfr_sub(y.v, view.Top.Get(), y.v, R);
        return BruteForceCount(formula, x.v, y.v, bits);
    });
    return out;
}

std::vector<int32_t> DeepImage(const DeepPointColors& colors, int width, int height) {
    std::vector<int32_t> out(static_cast<size_t>(width) * height);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int py = next++; py < height; py = next++) {
            // The threads share one colors object and call CountRow on it concurrently. Row py
            // starts at py * width; at width 48, row 2 starts at 96.
            colors.CountRow(0, py, width, out.data() + static_cast<size_t>(py) * width);
        }
    };
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < std::max(1u, std::min(8u, std::thread::hardware_concurrency())); ++i) {
        threads.emplace_back(work);
    }
    // Joining comes before the return because the threads use out and next by reference.
    for (std::thread& t : threads) {
        t.join();
    }
    return out;
}
