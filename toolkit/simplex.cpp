/*
 * Fits a growth curve by the downhill simplex method. gamoeba evaluates the start vertices with
 * gamoff, hands the simplex to amoeba, then evaluates the best vertex as a curve. amoeba ranks the
 * vertices each round and calls ametry to reflect, expand or contract the worst one, shrinking all
 * of them towards the best when no trial helps. ametry keeps the column sums psum current when it
 * replaces a vertex, so amoeba rebuilds psum only after a shrink. Every objective value comes from
 * gamoff, which unpacks a vertex into the generic curve's parameters by kind.
 */
#include "toolkit/simplex.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/console.hpp"
#include "runtime/io.hpp"
#include "runtime/stop.hpp"
#include "toolkit/curve_fits.hpp"

namespace toolkit {

namespace {

using runtime::Mat;
using runtime::Span1;
using runtime::Vec1;

// The generic curve's parameters.
struct CurveParams {
  float a = 0.0f, b = 0.0f, c = 0.0f, p = 0.0f, k = 0.0f;
};

// Maps a 1-based vertex to the curve parameters. Kind 1 leaves b = 0 and p = 0, giving a exp(c t)
// + k. Kind 2 fixes b = 1, giving a (t+p) exp(c (t+p)) + k. Kind 3 reads all five elements.
CurveParams unpack(Span1<const float> v, int kind) {
  CurveParams q;
  switch (kind) {
    case 1:
      q.a = v(1), q.c = v(2), q.k = v(3);
      break;
    case 2:
      q.a = v(1), q.b = 1.0f, q.c = v(2), q.p = v(3), q.k = v(4);
      break;
    case 3:
      q.a = v(1), q.b = v(2), q.c = v(3), q.p = v(4), q.k = v(5);
      break;
    default:
      runtime::stop(" *** internal error: unknown curve kind in the simplex fit ***", 1);
  }
  return q;
}

// The start step of each free parameter, by kind: 1 for a, b and p; -0.01 for c; 0.1 for k.
float start_step(int kind, int parameter) {
  // parameter is 1-based and follows unpack's order for each kind, so for kind 2 parameter 3 (p)
  // gets 1.
  static constexpr float kKind1[] = {1.0f, -0.01f, 0.1f};
  static constexpr float kKind2[] = {1.0f, -0.01f, 1.0f, 0.1f};
  static constexpr float kKind3[] = {1.0f, 1.0f, -0.01f, 1.0f, 0.1f};
  switch (kind) {
    case 1:
      return kKind1[parameter - 1];
    case 2:
      return kKind2[parameter - 1];
    case 3:
      return kKind3[parameter - 1];
    default:
      runtime::stop(" *** internal error: unknown curve kind in the simplex fit ***", 1);
  }
}

// Row i of the simplex as a vector of at least five elements (the rest 0).
Vec1<float> row_vector(Mat<float>& simplex, int i, int ndim) {
  // The vector has at least five elements because unpack reads up to v(5) for kind 3.
  Vec1<float> v(std::max(ndim, 5), 0.0f);
  for (int j = 1; j <= ndim; ++j) v(j) = simplex(i, j);
  return v;
}

// Moves row ilo and its value into row 1.
void best_to_front(Mat<float>& simplex, Span1<float> fvals, int ndim, int ilo) {
  // Values and coordinates are swapped together so that row 1 and fvals(1) stay paired.
  std::swap(fvals(1), fvals(ilo));
  for (int j = 1; j <= ndim; ++j) std::swap(simplex(1, j), simplex(ilo, j));
}

}  // namespace

float gamoff(Span1<const float> vector, [[maybe_unused]] int np, int nemax, int n,
             Span1<const float> t, Span1<const float> x, int kind) {
  if (n > nemax) {
    runtime::console::line();
    runtime::write(runtime::kConsoleOut, "(1x,a,2i10)", "in gamoff ne > nemax: ", n, nemax);
    runtime::console::line("bye.");
    runtime::end_data_set("", "growth curve cannot be fitted");
  }
  const CurveParams q = unpack(vector, kind);
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    // A negative tau stops the fit, since log(tau) has no real value there.
    const float tau = t(i) + q.p;
    if (tau < 0.0f) {
      runtime::console::line();
      runtime::write(runtime::kConsoleOut, "(1x,a,a,a,2d17.10)", "in gamoff tmd ", "\xB2",
                     " 0 at xd.", tau, t(i));
      runtime::console::line("this is a fatal condition.");
      runtime::end_data_set("", "growth curve cannot be fitted");
    }
    // Kind 2 example: b = 1 turns exp(c tau + log tau) into tau exp(c tau). With a = 2, c = -0.5,
    // p = 0, k = 1 at t = 2, f = 4 exp(-1) + 1, about 2.47.
    const float f = q.a * std::exp(q.c * tau + q.b * std::log(tau)) + q.k;
    const double d = static_cast<double>(f) - static_cast<double>(x(i));
    sum += d * d;
  }
  return static_cast<float>(sum);
}

void gamoeba(Mat<float>& simplex, Span1<float> fvals, Span1<float> vertex, int mp, int np, int ndim,
             int& iters, int kind, int nemax, int nc, int n, Span1<const float> t,
             Span1<const float> x, Span1<float> curve, float& fmin) {
  // At most five start values are copied, limited by both the matrix width and the work vector.
  const int start_len = std::min({5, simplex.cols(), vertex.size()});
  for (int j = 1; j <= start_len; ++j) vertex(j) = simplex(1, j);
  fvals(1) = gamoff(vertex, np, nemax, n, t, x, kind);
  for (int i = 2; i <= ndim + 1; ++i) {
    for (int j = 1; j <= ndim; ++j) {
      const float value = j == i - 1 ? start_step(kind, j) : 0.0f;
      simplex(i, j) = value;
      vertex(j) = value;
    }
    fvals(i) = gamoff(vertex, np, nemax, n, t, x, kind);
  }

  // amoeba stops at a relative spread of 1e-5 and leaves the best vertex in row 1, which fmin and
  // the curve below read.
  amoeba(simplex, fvals, mp, np, ndim, iters, 1e-5f, kind, nemax, n, t, x);

  fmin = fvals(1);
  Vec1<float> best = row_vector(simplex, 1, ndim);
  const CurveParams q = unpack(best, kind);
  // Values go to a scratch vector first, so a curve found not finite part way leaves every element
  // of curve except curve(1) unchanged.
  std::vector<float> values(static_cast<size_t>(std::max(nc, 0)) + 1);
  for (int i = 1; i <= nc; ++i) {
    // The curve is evaluated at t = 1..nc, not at the data abscissae t.
    const float tau = static_cast<float>(i) + q.p;
    values[i] = q.a * std::exp(q.c * tau + q.b * std::log(tau)) + q.k;
    if (!std::isfinite(values[i])) {
      if (curve.size() >= 1) curve(1) = kNoCurve;
      return;
    }
  }
  for (int i = 1; i <= nc; ++i) curve(i) = values[i];
}

void amoeba(Mat<float>& simplex, Span1<float> fvals, int mp, int np, int ndim, int& iters,
            float ftol, int kind, int nemax, int n, Span1<const float> t, Span1<const float> x) {
  constexpr int kMaxEvaluations = 2000;
  const int vertices = ndim + 1;
  // psum(j) is the sum of column j over all vertices, that is ndim + 1 times the centroid, which
  // ametry needs for each trial.
  Vec1<float> psum(ndim, 0.0f);
  iters = 0;
  for (;;) {
    for (int j = 1; j <= ndim; ++j) {
      float sum = 0.0f;
      for (int i = 1; i <= vertices; ++i) sum += simplex(i, j);
      psum(j) = sum;
    }
    for (;;) {
      // ihi and inhi are seeded from the first two vertices as an ordered pair. The scan then
      // takes ilo as the last vertex with the lowest value (ties go to the later row), ihi as the
      // highest and inhi as the second highest.
      int ilo = 1, ihi = 0, inhi = 0;
      if (fvals(1) > fvals(2)) {
        ihi = 1;
        inhi = 2;
      } else {
        ihi = 2;
        inhi = 1;
      }
      for (int i = 1; i <= vertices; ++i) {
        if (fvals(i) <= fvals(ilo)) ilo = i;
        if (fvals(i) > fvals(ihi)) {
          inhi = ihi;
          ihi = i;
        } else if (fvals(i) > fvals(inhi) && i != ihi) {
          inhi = i;
        }
      }
      // Two vertex values of zero are an exact fit: converged.
      const float denominator = std::fabs(fvals(ilo)) + std::fabs(fvals(ihi));
      // Example: f_lo = 4 and f_hi = 4.00002 give 2 * 0.00002 / 8.00002, about 5e-6, which is
      // below the 1e-5 used by gamoeba.
      const float rtol =
          denominator == 0.0f ? 0.0f : 2.0f * std::fabs(fvals(ihi) - fvals(ilo)) / denominator;
      if (rtol < ftol) {
        best_to_front(simplex, fvals, ndim, ilo);
        return;
      }
      if (iters >= kMaxEvaluations) {
        runtime::console::pause("itmax exceeded in amoeba");
        best_to_front(simplex, fvals, ndim, ilo);
        return;
      }
      // Two evaluations are counted: the reflection plus an expansion or contraction. One is given
      // back when only the reflection was made, and a shrink adds ndim more.
      iters += 2;
      // Reflect the worst vertex through the centroid of the others.
      float ytry = ametry(simplex, fvals, psum, mp, np, ndim, ihi, -1.0f, kind, nemax, n, t, x);
      if (ytry <= fvals(ilo)) {
        // The reflection beat the best vertex, so try twice as far along the same line.
        ametry(simplex, fvals, psum, mp, np, ndim, ihi, 2.0f, kind, nemax, n, t, x);
      } else if (ytry >= fvals(inhi)) {
        // The reflection is no better than the second-highest, so contract halfway towards the
        // centroid. ysave is the worst value after the reflection, which ametry may already have
        // lowered.
        const float ysave = fvals(ihi);
        ytry = ametry(simplex, fvals, psum, mp, np, ndim, ihi, 0.5f, kind, nemax, n, t, x);
        if (ytry >= ysave) {
          // Shrink every vertex halfway towards the best one.
          for (int i = 1; i <= vertices; ++i) {
            if (i == ilo) continue;
            for (int j = 1; j <= ndim; ++j)
              simplex(i, j) = (simplex(i, j) + simplex(ilo, j)) / 2.0f;
            Vec1<float> v = row_vector(simplex, i, ndim);
            fvals(i) = gamoff(v, np, nemax, n, t, x, kind);
          }
          iters += ndim;
          // Every row except ilo has moved, so psum must be summed afresh.
          break;  // recompute psum
        }
      } else {
        // The reflection landed between the best and the second-highest, so only one evaluation
        // was made.
        --iters;
      }
    }
  }
}

float ametry(Mat<float>& simplex, Span1<float> fvals, Span1<float> psum, [[maybe_unused]] int mp,
             int np, int ndim, int ihi, float fac, int kind, int nemax, int n, Span1<const float> t,
             Span1<const float> x) {
  // fac1 and fac2 give ptry = (1 - fac) c + fac p_hi, where c is the centroid of the other ndim
  // vertices. Example with ndim = 3 and fac = -1: fac1 = 2/3 and fac2 = 5/3; since psum = 3c +
  // p_hi, ptry = 2c - p_hi.
  const float fac1 = (1.0f - fac) / static_cast<float>(ndim);
  const float fac2 = fac1 - fac;
  Vec1<float> ptry(std::max(ndim, 5), 0.0f);
  for (int j = 1; j <= ndim; ++j) ptry(j) = psum(j) * fac1 - simplex(ihi, j) * fac2;
  // The offset of kinds 2 and 3 never goes below zero.
  if ((kind == 2 || kind == 3) && ptry(ndim - 1) <= 0.0f) ptry(ndim - 1) = 0.0f;
  const float ytry = gamoff(ptry, np, nemax, n, t, x, kind);
  // Only an improvement on the worst vertex replaces it, and psum gains the difference so it need
  // not be resummed.
  if (ytry < fvals(ihi)) {
    fvals(ihi) = ytry;
    for (int j = 1; j <= ndim; ++j) {
      psum(j) += ptry(j) - simplex(ihi, j);
      simplex(ihi, j) = ptry(j);
    }
  }
  return ytry;
}

}  // namespace toolkit
