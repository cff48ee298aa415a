// Resistant and adaptive smoothers offered as growth curves: robust locally weighted regression
// (lowess), repeated running medians, and Friedman's variable-span super smoother with its
// running-lines smoother. Values are single precision; the super smoother keeps its running sums
// in double precision.
#pragma once

#include <array>

#include "runtime/array.hpp"

namespace toolkit {

// Robust locally weighted linear regression of y(1..n) on t = 1..n into ys: windows of
// truncate(f n) points (at least 2, at most n), tricube distance weights, three passes, the
// second and third with bisquare robustness weights from six times the median absolute residual.
// A point whose local weights all vanish keeps its data value; n < 2 copies y(1).
void lowess(runtime::Span1<const float> y, runtime::Span1<float> ys, int n, float f);

// One weighted local line at abscissa xs over the points nleft..nright of x (ascending): the
// fitted value in ys and ok = 1, or ok = 0 when the weights sum to zero. w is work of n values;
// with userw set the distance weights are multiplied by the robustness weights rw.
void lowest(runtime::Span1<const float> x, runtime::Span1<const float> y, int n, float xs,
            float& ys, int nleft, int nright, runtime::Span1<float> w, int userw,
            runtime::Span1<const float> rw, int& ok);

// Running medians of odd width repeated until a pass changes the series by less than 1e-6 in
// sum, at most 10 passes, into smooth. x is overwritten by every pass that has not converged;
// an even width is lowered by one in the caller's variable; work holds width values. ier: 0, or
// 1 (n < width or n > nmax), 2 (width outside 1..nmax), 3 (width not odd), 11 to 13 (the same
// from a pass), 20 (no convergence in 10 passes; smooth holds the 10th pass). On an input error
// the console shows the code and waits for one line, and smooth is not touched.
void msmoor(runtime::Span1<float> x, runtime::Span1<float> smooth, runtime::Span1<float> work,
            int n, int& width, int& iters, int& ier, int nmax);

// One pass of running medians of odd width 2h + 1: smooth(i) is the median of x(i-h..i+h) for
// i = h+1..n-h, and the first and last h values repeat the nearest full-window median. Checks
// its input as msmoor does (an even width is an error here). iters is not used.
void msmoo(runtime::Span1<const float> x, runtime::Span1<float> smooth, runtime::Span1<float> work,
           int n, int width, int iters, int& ier, int nmax);

// The super smoother's spans (fractions of n): tweeter, midrange, woofer.
constexpr std::array<float, 3> spans = {0.05f, 0.2f, 0.5f};
// Its constants: start of the running minimum, floor of the residual ratio under the bass
// control, relative variance floor.
struct SupsmuConstants {
  float big, sml, eps;
};
constexpr SupsmuConstants consts = {1e20f, 1e-7f, 1e-3f};

// Friedman's super smoother of y(1..n) on ascending x with weights w into smo. span > 0 smooths
// with that span; span 0 chooses the span point by point among the three spans by local
// cross-validation, pulled towards the woofer by the bass control alpha when 0 < alpha <= 10.
// iper 2 treats x as periodic on [0, 1]. Equal x throughout give the weighted mean of y (0 when
// the weights sum to zero or less). sc is work of at least n rows and 7 columns.
void supsmu(int n, runtime::Span1<const float> x, runtime::Span1<const float> y,
            runtime::Span1<const float> w, int iper, float span, float alpha,
            runtime::Span1<float> smo, runtime::Mat<float>& sc);

// Running-lines smoother: weighted least-squares lines over windows of 2 ibw + 1 points,
// ibw = truncate(0.5 span n + 0.5) but at least 2; |iper| = 2 wraps the window periodically. With
// iper > 0 acvr returns the absolute cross-validated residuals. Runs of equal x share the
// weighted mean of their smoothed values. A series shorter than the window is smoothed by one
// line through all of it.
void smooth(int n, runtime::Span1<const float> x, runtime::Span1<const float> y,
            runtime::Span1<const float> w, float span, int iper, float vsmlsq,
            runtime::Span1<float> smo, runtime::Span1<float> acvr);

}  // namespace toolkit
