// The interactive refitting dialogue of a detrending pass: the fit of a series shown in the year
// plot, the question whether to change it, the choice of another curve option and its window,
// and the forced dialogue (ending in a refit or the end of the program) after a curve that is not
// above zero.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace standardize {

// The curve option codes a series can be given: the batch detail file keeps each series' code in
// six columns, and a spline period or percentage of that size is already far stiffer than any
// series the store can hold. A refit code beyond them is refused with these limits said.
constexpr int kLeastCurveCode = -99999;
constexpr int kGreatestCurveCode = 999999;
// The characters of the answer to the age-dependent spline's stiffness question that are read.
constexpr int kStiffnessAnswerWidth = 7;
// The age-dependent spline's stiffness of an empty answer, and the super smoother's alpha taken
// without a question after a curve that was not above zero.
constexpr int kRefitStiffness = 50;
constexpr int kRefitAlpha = 5;

// Whether a curve option code is one the dialogue offers for a refit: a code within the limits
// above that is a curve of its own (not -9, -8, -7, -2, -1, 0 or 9). A series' own curve in the
// batch detail file is such a code.
bool refit_code_offered(int code);

// The settings of one detrending pass that the dialogue reads, and the answers it keeps for the
// rest of the pass.
struct RefitPass {
  int pass = 1;           // 1 or 2; the curve parameter slot is icom(33 + pass)
  int pass_option = 0;    // the pass's curve option
  int second_option = 0;  // the second detrending option (a first pass without one is shown as
                          // the detrending)
  int interactive = 0;    // copy of the interactive option: 2 and 3 ask after every fit
  int plot_flag = 0;      // copy of the pass's plot flag: 1 asks after every fit
  int slot_at_start = 0;  // the curve parameter slot as it was at the start of the pass
};

// One series' latest fit as the dialogue shows it. The arrays hold n values from the series'
// first year.
struct FittedSeries {
  std::string_view id;  // the identifier, 8 characters
  int first_year = 0;
  int n = 0;
  int code = 0;                             // the recorded curve option code
  bool negative = false;                    // the curve is not above zero everywhere
  bool failed = false;                      // the fit failed and left no curve (negative too)
  bool continued = false;                   // a fit of this series was not above zero
  runtime::Span1<const float> values;       // the values before fitting
  runtime::Span1<const float> curve;        // the fitted curve
  runtime::Span1<const float> work;         // the dispatcher's work (start curve of 7 and 8)
  runtime::Span1<const float> indices;      // the indices (the values when negative)
  runtime::Span1<float> smooth;             // receives the smoothing line of the indices
  runtime::Span1<const float> start_curve;  // start curve of 7 and 8, else -999 in element 1
  runtime::Span1<const int> valid_flags;
  runtime::Span1<const float> params;  // the curve parameter record as the plot shows it
};

// How the dialogue of a fit ended: the fit stands, or the series is to be fitted again with
// `code` and `window` (its curve parameter).
struct Refit {
  bool wanted = false;
  int code = 0;
  int window = 0;
};

// True when a fit is to be shown and asked about: the interactive option is 2 or 3, the plot
// flag is 1, or the series' curve is (or was) not above zero.
bool dialogue_due(const RefitPass& pass, bool negative, bool continued);

// The dialogue of one fit, entered when dialogue_due holds: draws the fit (crnplt1, kind 1; the
// plot may clear pass.plot_flag) and asks whether to change it. The answer n restores the pass's
// curve parameter slot and offers to switch the dialogue off for the rest of the pass; y asks for
// a new curve option (and its alpha, window or stiffness; a typed stiffness is kept in the slot)
// and returns it. A curve that is not above zero cannot stand: unless the user refits, the
// program ends, after deleting the data set's table, chronology and error files (units 12, 13
// and 17), with "*** negative growth curve value ***" (or "*** growth curve fit failed ***" when
// the fit left no curve).
Refit refit_dialogue(RefitPass& pass, const FittedSeries& fit);

}  // namespace standardize
