/*
 * Computes one spectrum per chronology column and collects them in one table, with the frequencies
 * in column 1 and the densities in columns 2 to 4, then plots the table and writes it to the
 * spectra file. If any chronology fails, the whole table is discarded and the file gets only its
 * heading.
 */
#include "analyses/spectra.hpp"

#include <array>
#include <string>
#include <vector>

#include "analyses/matrix_view.hpp"
#include "analyses/principal_components.hpp"
#include "graphics/analysis_plots.hpp"
#include "runtime/io.hpp"
#include "runtime/text.hpp"
#include "toolkit/data_set_files.hpp"
#include "toolkit/spectrum.hpp"
#include "toolkit/text_routines.hpp"

namespace analyses {

namespace {
constexpr int kTableColumns = 4;
constexpr int kMaxChronologies = kTableColumns - 1;
}  // namespace

std::string spectra_file_name(std::string_view file_prefix) {
  return toolkit::file_of(file_prefix, toolkit::files::spectra);
}

void sfreq(int ld, runtime::Span1<const float> chron_store, int chron_years, int nchron,
           int first_col, int summary_plots_option, std::string_view file_prefix, int unit) {
  runtime::check_index(nchron, 1, kMaxChronologies);
  runtime::create_file(unit, spectra_file_name(file_prefix));
  const int n = chron_years;
  // Lags are a third of the series: 100 years give 33 lags and 34 frequencies, filling rows 1 to
  // 34 of the table.
  const int m = n / 3;
  runtime::Mat<float> table(kSpectraRows, kTableColumns, 0.0f);
  int log_scale = 1;
  bool computed = true;
  // Sizes are held at 1 or more, so a series too short for any lag still gets vectors to pass;
  // every unused output shares one vector.
  runtime::Vec1<float> x(n > 0 ? n : 1), acov(m > 0 ? m : 1), freq(m + 1), density(m + 1);
  runtime::Vec1<float> unused(1);
  const std::array<int, 6> opts = {0, n, 1, m, 0, 0};
  const std::array<float, 2> params = {1.0f, 0.0f};
  std::array<float, 6> stats{};
  for (int c = 1; c <= nchron && computed; ++c) {
    for (int t = 1; t <= n; ++t) x(t) = element(chron_store, ld, t, first_col + c - 1);
    int ier = 0;
    toolkit::ftfreq(x, runtime::Span1<const int>(opts.data(), 6),
                    runtime::Span1<const float>(params.data(), 2),
                    runtime::Span1<float>(stats.data(), 6), acov, freq, density, unused, unused,
                    unused, unused, unused, ier);
    // One failing chronology ends the loop and drops the whole table, including spectra already
    // computed.
    if (ier != toolkit::spec_code::ok) {
      computed = false;
      break;
    }
    for (int k = 1; k <= m + 1; ++k) {
      table(k, 1) = freq(k);
      table(k, c + 1) = density(k);
      // A single density at or below zero, in any chronology, puts the plot for all of them on a
      // linear power axis.
      if (density(k) <= 0.0f) log_scale = 0;
    }
  }
  if (computed && (summary_plots_option == 2 || summary_plots_option == 3)) {
    graphics::plt6(kSpectraRows, 0, kTableColumns, m + 1, table.all(), log_scale, "STD", "RES",
                   "KAL");
  }
  runtime::write(unit, "(a)", " FREQUENCY   POWER_STD_CRN   POWER_RES_CRN   POWER_KAL_CRN");
  if (computed) {
    for (int k = 1; k <= m + 1; ++k) {
      runtime::write(unit, "(f9.5,f14.5,2f16.5)", table(k, 1), table(k, 2), table(k, 3),
                     table(k, 4));
    }
  }
  runtime::close_unit(unit);
}

}  // namespace analyses
