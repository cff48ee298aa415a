#include "sigfree/regional_curve.hpp"

#include "runtime/stop.hpp"

namespace sigfree {

void rcurve(int, int, int, const runtime::Mat<float>&, runtime::Span1<float>, runtime::Span1<float>,
            const runtime::Mat<int>&, runtime::Span1<const int>, float, int&, runtime::Span1<float>,
            int&, float&, int&, int, int, int&, int) {
  runtime::stop(" *** fellstrand: rcurve is not built yet ***", 2);
}
void detrend2(runtime::Span1<float>, runtime::Span1<float>, int, int&, runtime::Span1<float>, int&,
              int, int&, float&, int) {
  runtime::stop(" *** fellstrand: detrend2 is not built yet ***", 2);
}
void lowess(int, runtime::Span1<const float>, runtime::Span1<float>, int, float) {
  runtime::stop(" *** fellstrand: lowess is not built yet ***", 2);
}

RegionalCurves::RegionalCurves()
    : rc_mean(mxy, kMissing),
      rc_fit(mxy, kMissing),
      params(7, 0.0f),
      rc_curves(mxy, 2 * kPresetCurves, kMissing) {}

void RegionalCurves::reset() {
  rc_mean.fill(kMissing);
  rc_fit.fill(kMissing);
  params.fill(0.0f);
  rc_length = 0;
  age_offset = 0;
  truncation = 0;
  plot_switch = false;
  rc_curves.fill(kMissing);
  n_curves = 0;
}

void rcs_initial_curve(RegionalCurves&, int, const runtime::Mat<float>&, const runtime::Mat<int>&,
                       runtime::Span1<const runtime::Text<8>>, runtime::Span1<const int>, int, int&,
                       float&, int&, int, int&) {
  runtime::stop(" *** fellstrand: rcs_initial_curve is not built yet ***", 2);
}
void rcs_iteration_curve(RegionalCurves&, int, bool, int, const runtime::Mat<float>&,
                         const runtime::Mat<int>&, runtime::Span1<const int>, int, int&, float&,
                         int&, int) {
  runtime::stop(" *** fellstrand: rcs_iteration_curve is not built yet ***", 2);
}
void write_rc_curves(const RegionalCurves&, std::string_view, int) {
  runtime::stop(" *** fellstrand: write_rc_curves is not built yet ***", 2);
}
void rcs_after_iterations(const RegionalCurves&, std::string_view, int) {
  runtime::stop(" *** fellstrand: rcs_after_iterations is not built yet ***", 2);
}
void rcs_final_detrending(int, runtime::Span1<float>, int, int) {
  runtime::stop(" *** fellstrand: rcs_final_detrending is not built yet ***", 2);
}

}  // namespace sigfree
