// The engine settings dialogue of fellstrand: detrending curve, regional-curve variant and pith
// offsets, mean chronology, running RBAR window and extra stabilisation, convergence test and
// tweaks, each chosen setting recorded in the summary output file.
#pragma once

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
  char refit_switch = 'n';
  char sf_rescale_switch = 'y';
  char diff_smooth_switch = 'y';
  float convergence_threshold = 0.0001f;
  char tweaks_answer = 'y';
  char rescale_switch = 'y';
  char median_switch = 'y';
  // Set once the pith offset dialogue has run; it runs on the first pass through the RCS step only.
  bool pith_asked = false;
};

// The whole dialogue from the curve-fit options menu on. median_length replaces curve option 9.
// With rcs_change set (the engine asked for another regional-curve detrending) it starts at the
// regional-curve options menu and returns right after it, unless the answer there starts over.
void settings_dialogue(EngineSettings& settings, const RunStorage& run, bool rcs_change);

}  // namespace fellstrand
