// Series files made column by column from the documented layouts, for the reader tests and the
// whole-program runs: one series of integer values (hundredths of a millimetre) in each of the
// four input formats.
#pragma once

#include <string>
#include <vector>

namespace test_support {

inline std::string right(long long value, int width) {
  std::string text = std::to_string(value);
  return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ') +
         text;
}

inline std::string left(const std::string& text, int width) {
  std::string padded = text.substr(0, static_cast<size_t>(width));
  padded.resize(static_cast<size_t>(width), ' ');
  return padded;
}

inline int place_in_decade(int year) { return ((year % 10) + 10) % 10; }

// Tucson ring widths: id (a8), year (i4), up to ten values (i6) of one decade, ended by 999.
inline std::string tucson_rings(const std::string& id, int first_year,
                                std::vector<int> hundredths) {
  hundredths.push_back(999);
  std::string text;
  int year = first_year;
  size_t k = 0;
  while (k < hundredths.size()) {
    std::string line = left(id, 8) + right(year, 4);
    const int capacity = 10 - place_in_decade(year);
    for (int j = 0; j < capacity && k < hundredths.size(); ++j) line += right(hundredths[k++], 6);
    text += line + "\n";
    year += capacity;
  }
  return text;
}

// Tucson indices: id (a6), year (i4), ten pairs of a value in thousandths (i4) and a sample
// depth (i3) at the places of their years in the decade, the end marked by the filler 9990.
inline std::string tucson_index(const std::string& id, int first_year,
                                const std::vector<int>& hundredths) {
  std::vector<int> fields;
  for (int p = 0; p < place_in_decade(first_year); ++p) fields.push_back(9990);
  for (int v : hundredths) fields.push_back(10 * v);
  fields.push_back(9990);
  std::string text;
  int year = first_year;
  for (size_t k = 0; k < fields.size(); k += 10) {
    std::string line = left(id, 6) + right(year, 4);
    for (size_t j = k; j < std::min(k + 10, fields.size()); ++j) {
      line += right(fields[j], 4) + right(fields[j] == 9990 ? 0 : 1, 3);
    }
    text += line + "\n";
    year = year - place_in_decade(year) + 10;
  }
  return text;
}

// CRU: a header of id (a6), first and last year (2i4), then lines of ten pairs of a value in
// hundredths (f4.2 without its point) and a depth (i3), the first line after p leading pairs.
inline std::string cru(const std::string& id, int first_year, const std::vector<int>& hundredths) {
  const int n = static_cast<int>(hundredths.size());
  std::string text = left(id, 6) + right(first_year, 4) + right(first_year + n - 1, 4) + "\n";
  std::vector<int> fields(static_cast<size_t>(place_in_decade(first_year)), 9990);
  fields.insert(fields.end(), hundredths.begin(), hundredths.end());
  int year = first_year - place_in_decade(first_year);
  for (size_t k = 0; k < fields.size(); k += 10) {
    std::string line = left(id, 6) + right(year, 4);
    for (size_t j = k; j < std::min(k + 10, fields.size()); ++j) {
      line += right(fields[j], 4) + right(1, 3);
    }
    text += line + "\n";
    year += 10;
  }
  return text;
}

// Compact: the header (count, first year, identifier, exponent -2 and the format "(10f6.0)"),
// then ten values (i6) to a line.
inline std::string compact(const std::string& id, int first_year,
                           const std::vector<int>& hundredths) {
  std::string header = right(static_cast<long long>(hundredths.size()), 8) + "=n" +
                       right(first_year, 8) + "=i " + id;
  header.resize(68, ' ');
  std::string text = header + " -2(10f6.0)~ raw\n";
  for (size_t k = 0; k < hundredths.size(); k += 10) {
    std::string line;
    for (size_t j = k; j < std::min(k + 10, hundredths.size()); ++j)
      line += right(hundredths[j], 6);
    text += line + "\n";
  }
  return text;
}

// The maker of one series in the format of an input format code.
inline std::string series_in(const std::string& code, const std::string& id, int first_year,
                             const std::vector<int>& hundredths) {
  if (code == "mr" || code == "MR") return tucson_rings(id, first_year, hundredths);
  if (code == "ir" || code == "IR") return tucson_index(id, first_year, hundredths);
  if (code == "cr" || code == "CR") return cru(id, first_year, hundredths);
  return compact(id, first_year, hundredths);
}

// The lines of a text, each without its end of line.
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The whole numbers first, first + 1, ... (count of them).
inline std::vector<int> values_from(int first, int count) {
  std::vector<int> values;
  for (int k = 0; k < count; ++k) values.push_back(first + k);
  return values;
}

// One series as a self-describing block: its first line with "#" in column 80, the header line
// (count, first year, format "(5f6.2)") and five "f6.2" values of the hundredths to a line.
inline std::string block(const std::string& id, int first_year,
                         const std::vector<int>& hundredths) {
  std::string first = left(id, 8) + " a series of any layout";
  first.resize(79, ' ');
  std::string text = first + "#\nn " + right(static_cast<long long>(hundredths.size()), 8) + "  " +
                     right(first_year, 8) + "  (5f6.2)\n";
  for (size_t k = 0; k < hundredths.size(); ++k) {
    const int v = hundredths[k];
    text += right(v / 100, 3) + "." + (v % 100 < 10 ? "0" : "") + std::to_string(v % 100);
    if (k % 5 == 4 || k + 1 == hundredths.size()) text += "\n";
  }
  return text;
}

}  // namespace test_support
