// The engine settings dialogue of fellstrand: detrending curve, regional-curve variant and pith
// offsets, mean chronology, running RBAR window and extra stabilisation, convergence test and
// tweaks, each chosen setting recorded in the summary output file.
#pragma once

#include <string>
#include <vector>

#include "fellstrand/driver.hpp"
#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace fellstrand {

// The settings the main routine hands to the engine.
struct EngineSettings {
  EngineSettings();

  int curve_option = 8;
  float friedman_alpha = 0.0f;
  int spline_stiffness = 0;
  int spline_end_option = 0;
  int rcs_window = 0;
  int rcs_redo_flag = 0;
  runtime::Vec1<int> pith_offsets;
  int pith_file_flag = 0;
  int mean_option = 2;
  int rbar_window = 51;
  int stabilization_option = 1;
  runtime::Text<1> refit_switch = runtime::Text<1>("n");
  runtime::Text<1> sf_rescale_switch = runtime::Text<1>("y");
  runtime::Text<1> diff_smooth_switch = runtime::Text<1>("y");
  float convergence_threshold = 0.0001f;
  runtime::Text<1> tweaks_answer = runtime::Text<1>("y");
  runtime::Text<1> rescale_switch = runtime::Text<1>("y");
  runtime::Text<1> median_switch = runtime::Text<1>("y");
  // Set once the pith offset dialogue has run; it runs on the first pass through the RCS step only.
  bool pith_asked = false;
};

// The whole dialogue from the curve-fit options menu on. median_length replaces curve option 9.
// With rcs_change set (the engine asked for another regional-curve detrending) it starts at the
// regional-curve options menu and returns right after it, unless the answer there starts over.
void settings_dialogue(EngineSettings& settings, const RunStorage& run, bool rcs_change);

// The question helper of the dialogue: reads a whole answer line; "/" stops the program; an
// empty answer gives the default; otherwise the answer must read as an integer (left-justified,
// read with a field as wide as its characters), and any other answer asks again.
int ask_integer(const std::vector<std::string>& lines, int default_value);

}  // namespace fellstrand
