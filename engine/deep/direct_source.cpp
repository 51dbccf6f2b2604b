#include "deep_pixel_source.h"
#include "mp_functions.h"

#include <algorithm>

// Every pixel iterated in the view's precision with the type's own update, in the order Iterate
// takes it. Slow, and used where perturbation does not serve: the formula types that apply a
// complex function.

namespace {

// One pixel's numbers, made per count so that counts on different threads share nothing.
struct DirectWork {
    explicit DirectWork(int bits)
        : C(bits), Z(bits), P(bits), W(bits), E(bits), Q(bits), Norm(bits), Functions(bits) {}
    MpComplex C, Z, P, W, E, Q;
    BigFloat Norm;
    MpFunctions Functions;
};

void Update(int type, int function, DirectWork& w) {
    switch (type) {
    case 1:
        Square(w.Q, w.Z);
        Square(w.W, w.Q);
        Add(w.Z, w.W, w.C);
        break;
    case 2: // z = c f(z)
        w.Functions.Apply(function, w.W, w.Z);
        Multiply(w.Z, w.C, w.W);
        break;
    case 3: // z = (c z) (1 - z^2)
        Square(w.Q, w.Z);
        OneMinus(w.W, w.Q);
        Multiply(w.E, w.C, w.Z);
        Multiply(w.Z, w.E, w.W);
        break;
    case 4: // z = (e^z + c) + f(z)
        w.Functions.Apply(function, w.W, w.Z);
        w.Functions.Exp(w.E, w.Z);
        Add(w.E, w.E, w.C);
        Add(w.Z, w.E, w.W);
        break;
    case 5: // z = (z^2 + c) + f(z)
        w.Functions.Apply(function, w.W, w.Z);
        Square(w.Q, w.Z);
        Add(w.Q, w.Q, w.C);
        Add(w.Z, w.Q, w.W);
        break;
    case 6: // z = z^2 + p + c, p = the z before
        Square(w.Q, w.Z);
        Add(w.Q, w.Q, w.P);
        Copy(w.P, w.Z);
        Add(w.Z, w.Q, w.C);
        break;
    default:
        Square(w.Q, w.Z);
        Add(w.Z, w.Q, w.C);
        break;
    }
}

struct FreeCachesAtThreadEnd {
    FreeCachesAtThreadEnd() = default;
    FreeCachesAtThreadEnd(const FreeCachesAtThreadEnd&) = delete;
    FreeCachesAtThreadEnd& operator=(const FreeCachesAtThreadEnd&) = delete;
    ~FreeCachesAtThreadEnd() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
};

class DirectSource final : public DeepPixelSource {
public:
    explicit DirectSource(const DeepSourceInputs& in)
        : Bits(in.View->PrecisionBits), Formula(in.Formula), Stop(*in.Stop), StopSeen(*in.StopSeen),
          Left(in.View->Left.WithPrecision(Bits)), Top(in.View->Top.WithPrecision(Bits)),
          Spacing(in.View->Extent.WithPrecision(Bits) / static_cast<long>(in.Height)) {}

    int32_t Count(int px, int py) const override {
        // MPFR keeps constants (pi, and those of sin, exp, atan) per thread: they go when the
        // thread ends, not with it lost.
        thread_local const FreeCachesAtThreadEnd freeCaches;
        DirectWork w(Bits);
        mpfr_mul_si(w.C.Re.Get(), Spacing.Get(), px, MPFR_RNDN);
        mpfr_add(w.C.Re.Get(), Left.Get(), w.C.Re.Get(), MPFR_RNDN);
        mpfr_mul_si(w.C.Im.Get(), Spacing.Get(), py, MPFR_RNDN);
        mpfr_sub(w.C.Im.Get(), Top.Get(), w.C.Im.Get(), MPFR_RNDN);
        const int type = Formula.FractalType;
        if (type == 3) {
            mpfr_set_d(w.Z.Re.Get(), 0.5, MPFR_RNDN);
            mpfr_set_zero(w.Z.Im.Get(), 1);
        } else {
            Copy(w.Z, w.C);
        }
        Copy(w.P, w.C);
        const int64_t countMax = std::min<int64_t>(
            static_cast<int64_t>(std::max(Formula.MaxIterations, 0)) + 1, INT32_MAX);
        const bool orEqual = type >= 2 && type <= 5;
        for (int64_t n = 1;; ++n) {
            if (StopSeen.load(std::memory_order_relaxed) || (Stop && Stop())) {
                StopSeen.store(true, std::memory_order_relaxed);
                return DeepPointColors::Unfinished;
            }
            Update(type, Formula.FunctionIndex, w);
            NormSquared(w.Norm, w.Z);
            // A NaN passes neither test.
            const bool escaped =
                !mpfr_nan_p(w.Norm.Get()) &&
                (orEqual ? mpfr_cmp_ui(w.Norm.Get(), 4) >= 0 : mpfr_cmp_ui(w.Norm.Get(), 4) > 0);
            if (escaped || n >= countMax) {
                return static_cast<int32_t>(n);
            }
        }
    }

private:
    int Bits;
    DeepFormula Formula;
    const DeepStop& Stop;
    std::atomic<bool>& StopSeen;
    BigFloat Left;
    BigFloat Top;
    BigFloat Spacing;
};

} // namespace

std::unique_ptr<DeepPixelSource> MakeDirectSource(const DeepSourceInputs& in) {
    return std::make_unique<DirectSource>(in);
}
