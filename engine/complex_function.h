#pragma once

#include "complex.h"

#include <cstdint>

using ComplexFunction = Complex (*)(Complex);

inline constexpr int FunctionCount = 13;

// Indexed by FunctionIndex, in the order of FunctionNames.
extern const ComplexFunction FunctionTable[FunctionCount];

inline constexpr const char* FunctionNames[FunctionCount] = {
    "sin",    "sinh", "cos", "cosh", "tan",   "tanh", "cotan",
    "cotanh", "exp",  "log", "sqr",  "recip", "ident"};

// The function of the rendering under way; the program sets it when a rendering starts and
// hands it to the engine as an argument.
extern ComplexFunction CurrentFunction;

// 1 / w as (w.re / |w|^2) + (-w.im / |w|^2)i.
Complex Reciprocal(Complex w);
