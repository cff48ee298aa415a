// The engine's per-series result files.
#include "sigfree/series_files.hpp"

#include "runtime/stop.hpp"

namespace sigfree {

std::string data_file_prefix(std::string_view) {
  runtime::stop(" *** fellstrand: data_file_prefix is not built yet ***", 2);
}
std::string series_file_suffix(SeriesPass, SeriesFile, int, int) {
  runtime::stop(" *** fellstrand: series_file_suffix is not built yet ***", 2);
}
std::string series_file_tag(SeriesPass, SeriesFile) {
  runtime::stop(" *** fellstrand: series_file_tag is not built yet ***", 2);
}
void open_series_file(int, const std::string&, const runtime::Text<100>&) {
  runtime::stop(" *** fellstrand: open_series_file is not built yet ***", 2);
}
void write_series_file_series(int, const runtime::Text<8>&, int, int, runtime::Span1<const float>,
                              std::string_view) {
  runtime::stop(" *** fellstrand: write_series_file_series is not built yet ***", 2);
}

}  // namespace sigfree
