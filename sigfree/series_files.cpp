// The engine's per-series result files.
#include "sigfree/series_files.hpp"

#include "fellstrand/limits.hpp"
#include "fellstrand/tucson.hpp"
#include "runtime/io.hpp"

namespace sigfree {

std::string fellstrand_file_prefix(std::string_view data_file_name, std::string_view ends) {
  std::string name = runtime::trim_right(data_file_name);
  // A "." of a folder ("../", "./", "v1.2/") is no end of the prefix: the output files of a name
  // with a folder go into that folder, named after the file.
  const size_t own = fellstrand_file_folder(name).size();
  const size_t end = name.find_first_of(ends, own);
  return end == std::string::npos ? name : name.substr(0, end);
}

std::string_view fellstrand_file_folder(std::string_view data_file_name) {
  const size_t slash = data_file_name.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : data_file_name.substr(0, slash + 1);
}

std::string series_file_suffix(SeriesPass pass, SeriesFile file, int residuals_flag,
                               int power_flag) {
  std::string suffix = pass == SeriesPass::standard ? "_STD" : "_SSF";
  // The power transformation applies to residual runs only; its files say so.
  suffix += (residuals_flag != 0 && power_flag != 0) ? "_PTR" : "_RAW";
  switch (file) {
    case SeriesFile::data:
      suffix += "_Data.txt";
      break;
    case SeriesFile::curves:
      suffix += "_Curves.txt";
      break;
    case SeriesFile::index:
      suffix += residuals_flag != 0 ? "_Resids.txt" : "_Ratios.txt";
      break;
  }
  return suffix;
}

std::string series_file_tag(SeriesPass pass, SeriesFile file) {
  std::string tag = pass == SeriesPass::standard ? "std" : "ssf";
  switch (file) {
    case SeriesFile::data:
      return tag + "raw";
    case SeriesFile::curves:
      return tag + "crv";
    case SeriesFile::index:
      return tag + "ind";
  }
  return tag;
}

void open_series_file(int unit, const std::string& name, const runtime::Text<100>& header_line) {
  runtime::create_file(unit, name);
  runtime::write_record(unit, header_line.view());
}

void write_series_file_series(int unit, const runtime::Text<8>& series_id, int first_year, int n,
                              runtime::Span1<const float> x, std::string_view tag) {
  // The writer takes its arguments as a reader would; give it copies it may touch.
  runtime::Text<8> name = series_id;
  runtime::Text<100> title;
  runtime::Vec1<runtime::Text<100>> no_headers(3);
  runtime::Vec1<float> values = runtime::Vec1<float>::raw(n > 0 ? n : 1);
  for (int j = 1; j <= n; ++j) values(j) = x(j);
  int depth_unused = 0;
  int status_unused = 0;
  int year = first_year;
  int count = n;
  fellstrand::trrw(name.ref(), year, count, values.view(), runtime::Span1<int>(&depth_unused, 1),
                   status_unused, unit, 0, "mw", title.ref(), tag, mxy, no_headers.view());
}

}  // namespace sigfree
