// Small helpers the plots share: titles and labels built from the caller's blank-padded texts in
// fixed fields, and values taken from the caller's arrays without reading past their ends.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/array.hpp"
#include "runtime/text.hpp"

namespace graphics {

// The text moved left over its leading blanks.
inline std::string left_justified(std::string_view text) {
  size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

// The text cut to a field of `width` characters.
inline std::string in_field(std::string_view text, size_t width) {
  return std::string(text.substr(0, std::min(text.size(), width)));
}

// A plot title: the name up to its last non-blank character followed directly by the text, cut to
// a field of `width` characters and left-justified there, of which the first `kept` are kept.
inline std::string joined_title(std::string_view name, std::string_view text, size_t width,
                                size_t kept) {
  std::string title = runtime::trim_right(name) + std::string(text);
  return in_field(left_justified(in_field(title, width)), kept);
}

// A label: the text up to its last non-blank character, left-justified in a field of `width`.
inline std::string justified_label(std::string_view text, size_t width) {
  return in_field(left_justified(runtime::trim_right(text)), width);
}

// Element i of a caller's array, or 0 past its end.
inline float value_or_zero(runtime::Span1<const float> values, int i) {
  return i >= 1 && i <= values.size() ? values(i) : 0.0f;
}

// Element (i, j) of a column-major block with leading dimension ld, or 0 outside the block.
inline float element_or_zero(runtime::Span1<const float> block, int ld, int i, int j) {
  if (i < 1 || i > ld || j < 1) return 0.0f;
  return value_or_zero(block, (j - 1) * ld + i);
}

// Values as the plotting device takes them.
inline std::vector<double> doubles(const std::vector<float>& values) {
  return std::vector<double>(values.begin(), values.end());
}

}  // namespace graphics
