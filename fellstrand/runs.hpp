// fellstrand's engine runs and result files: every run rebuilt from the prepared measurements
// plus the convergence constant of its retry, the engine's retry and regional-curve requests,
// then the column chronology, Tucson chronology and spectra files and the spectra plots.
#pragma once

#include "fellstrand/driver.hpp"
#include "fellstrand/settings_dialogue.hpp"
#include "runtime/array.hpp"
#include "sigfree/engine.hpp"

namespace fellstrand {

// The engine's results and work arrays that the main routine lends to every run.
struct EngineResults {
  EngineResults();

  runtime::Mat<float> std_chronology;        // mxy x 2
  runtime::Mat<float> std_chronology_saved;  // mxy x 2
  runtime::Mat<float> ssf_chronology;        // mxy x 2
  runtime::Mat<float> stb_chronologies;      // mxy x 2
  runtime::Vec1<int> sample_depth;
  runtime::Mat<float> rbar_results;            // mxy x 3
  runtime::Mat<float> rbar_table;              // mxy x 7
  runtime::Mat<float> rbar_stats;              // mxy x 5
  runtime::Mat<float> iteration_chronologies;  // mxy x 101
  int iteration = 0;
  runtime::Vec1<float> curve_floor;
  float convergence_constant = 0.0f;
  int rcs_change_flag = 0;
  int saved_curve_option = 0;
  float mean_power = 0.0f;
  // The engine's own storage, kept from one run to the next.
  sigfree::EngineStore store;
};

// The run loop: rebuild, transform, report, run the engine, and repeat on the engine's request.
// Returns after the final run with the saved curve option restored.
void engine_runs(RunStorage& run, EngineSettings& settings, EngineResults& results);

// Copies the standard chronology of the latest run started without a constant into place.
void final_chronologies(RunStorage& run, EngineSettings& settings, EngineResults& results);
// The column chronology file; fills columns 1 and 2 of series_values with the two stabilised
// chronologies over the years of sample depth 5 or more and returns their number.
int write_column_chronology(RunStorage& run, EngineResults& results);
// The Tucson chronology file: four blocks of header lines and chronology.
void write_tucson_chronology(RunStorage& run, EngineResults& results);
// The spectra of the two stabilised chronologies (n years from write_column_chronology): the two
// plots and the spectra file.
void write_spectra(RunStorage& run, EngineResults& results, int n);

}  // namespace fellstrand
