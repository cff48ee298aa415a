// The engine's per-series result files: the standard pass's and the last signal-free
// iteration's measurements, curves and indices, in the Tucson ring-width layout, named by the
// data file's prefix and a fixed suffix, each headed by the data set's first header line.
#pragma once

#include <string>
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace sigfree {

enum class SeriesPass { standard, signal_free };
enum class SeriesFile { data, curves, index };

// The data file name up to the first "." of the file's own name, after its last "/" (trailing
// blanks dropped), or the whole trimmed name when the file's own name has none. Every output file
// of a data set is named by it; the spectra file's name ends at a blank of the file's own name
// too (`ends` " .").
std::string fellstrand_file_prefix(std::string_view data_file_name, std::string_view ends = ".");

// The folder of the data file name as given, up to and with its last "/"; empty when the name has
// none. Every output file of the data set is written there.
std::string_view fellstrand_file_folder(std::string_view data_file_name);

// The suffix of a series file, e.g. "_STD_RAW_Data.txt" or "_SSF_PTR_Resids.txt": RAW unless
// residuals were power-transformed (PTR), and Ratios or Resids for the index file.
std::string series_file_suffix(SeriesPass pass, SeriesFile file, int residuals_flag,
                               int power_flag);

// The six-character kind tag written on the full lines of a series file ("stdraw" ... "ssfind").
std::string series_file_tag(SeriesPass pass, SeriesFile file);

// Creates the file anew on the unit (an existing file of that name is replaced) and writes the
// header line, 100 characters, as its first line.
void open_series_file(int unit, const std::string& name, const runtime::Text<100>& header_line);

// Appends one series, values x(1..n) from first_year on, in the Tucson ring-width layout with
// the kind tag.
void write_series_file_series(int unit, const runtime::Text<8>& series_id, int first_year, int n,
                              runtime::Span1<const float> x, std::string_view tag);

}  // namespace sigfree
