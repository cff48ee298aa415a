// Non-linear least-squares fits of growth curves of the form a (t+p)^b exp(c (t+p)) + k by the
// Nelder-Mead downhill simplex method: the general negative exponential (kind 1, parameters
// a, c, k), the general exponential (kind 2, a, c, p, k; b = 1) and the Hugershoff curve (kind 3,
// a, b, c, p, k). The simplex works in single precision, the objective sums in double.
#pragma once

#include "runtime/array.hpp"

namespace toolkit {

// The residual sum of squares of x(1..n) about the curve of `kind` with the free parameters in
// vector (a, c, k / a, c, p, k / a, b, c, p, k) at the abscissae t(1..n). n > nemax, or an
// abscissa t(i) + p below zero, ends the program after its message and a wait for one line.
// np is not read.
float gamoff(runtime::Span1<const float> vector, int np, int nemax, int n,
             runtime::Span1<const float> t, runtime::Span1<const float> x, int kind);

// Fits the curve of `kind` (ndim free parameters) to x(1..n) at t(1..n). Row 1 of simplex holds
// the start vector on entry and the best vertex on return; the other vertices start from a fixed
// table (one parameter at its step value, the others 0). fvals returns the vertices' sums of
// squares, fmin the best, iters the count kept by `amoeba`; vertex is work of five elements.
// curve(i) is the fitted curve at t = i for i = 1..nc; a curve that is not finite everywhere
// leaves only -999.0 in curve(1). mp and np are the declared shape, which simplex carries.
void gamoeba(runtime::Mat<float>& simplex, runtime::Span1<float> fvals,
             runtime::Span1<float> vertex, int mp, int np, int ndim, int& iters, int kind,
             int nemax, int nc, int n, runtime::Span1<const float> t, runtime::Span1<const float> x,
             runtime::Span1<float> curve, float& fmin);

// Minimises the objective over the simplex of ndim + 1 vertices (rows) in place until the
// relative spread 2|f_hi - f_lo| / (|f_lo| + |f_hi|) of their values is below ftol (a spread of
// two zero values counts as converged), or after 2000 counted evaluations with a pause. The
// best vertex is then moved into row 1.
void amoeba(runtime::Mat<float>& simplex, runtime::Span1<float> fvals, int mp, int np, int ndim,
            int& iters, float ftol, int kind, int nemax, int n, runtime::Span1<const float> t,
            runtime::Span1<const float> x);

// One trial point on the line from the highest vertex ihi through the centroid of the others
// (fac -1 reflects, 2 expands, 0.5 contracts); a trial offset p of zero or less becomes 0. A
// trial better than the highest vertex replaces it, psum following. Returns the trial's value.
float ametry(runtime::Mat<float>& simplex, runtime::Span1<float> fvals, runtime::Span1<float> psum,
             int mp, int np, int ndim, int ihi, float fac, int kind, int nemax, int n,
             runtime::Span1<const float> t, runtime::Span1<const float> x);

}  // namespace toolkit
