// Power spectra of the standard, residual and kal chronologies of a data set, written side by
// side to the data set's spectra file and drawn with the summary plots.
#pragma once

#include <string>
#include <string_view>

#include "runtime/array.hpp"

namespace analyses {

// Rows of the spectra table: the most frequencies a chronology of the store's length gives.
constexpr int kSpectraRows = 1668;

// Blackman-Tukey spectra (ftfreq, chron_years / 3 lags) of the nchron chronologies in the
// columns first_col.. of the chronology store (ld rows, row 1 the first year; values used as
// stored). Writes spectra_file_name(file_prefix) on unit, replacing the file: the heading and
// one line per frequency 0..0.5. With summary plots option 2 or 3 the spectra are drawn first,
// on a logarithmic power axis when every estimate is positive.
// A chronology too short for 3 lags (fewer than 9 years) has no spectrum: the file then holds
// the heading only and nothing is drawn. nchron is at most 3.
void sfreq(int ld, runtime::Span1<const float> chron_store, int chron_years, int nchron,
           int first_col, int summary_plots_option, std::string_view file_prefix, int unit);

// The spectra file name of a file prefix: the data set's prefix (toolkit::kalder_file_prefix)
// followed by "_spectra.txt", with every blank squeezed out.
std::string spectra_file_name(std::string_view file_prefix);

}  // namespace analyses
