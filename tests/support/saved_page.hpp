// Checks of a saved PostScript page as paper sees it: a landscape page whose header says so, whose
// bounding box fits the upright paper that both A4 and Letter hold, spans most of A4's long side
// and keeps the shape of the drawing on the screen.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace test_support {

// The header line of a PostScript page that starts with `key`, without the key ("" when none).
inline std::string header_value(const std::string& page, const std::string& key) {
  std::istringstream in(page);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("%%EndComments", 0) == 0) break;
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  }
  return "";
}

// `aspect` is the drawing's width over its height (1000 / 600 for the saved pages).
inline ::testing::AssertionResult is_landscape_page_on_a4_and_letter(const std::string& page,
                                                                     double aspect) {
  if (page.rfind("%!PS-Adobe", 0) != 0) return ::testing::AssertionFailure() << "no PostScript";
  if (page.find("%%EOF") == std::string::npos)
    return ::testing::AssertionFailure() << "the page has no end";
  if (header_value(page, "%%Orientation:") != " Landscape")
    return ::testing::AssertionFailure() << "no landscape orientation in the header";
  std::string box_text = header_value(page, "%%BoundingBox:");
  std::istringstream numbers(box_text);
  double left = -1, bottom = -1, right = -1, top = -1;
  numbers >> left >> bottom >> right >> top;
  if (!numbers) return ::testing::AssertionFailure() << "no bounding box: " << box_text;
  // A4 is 595 by 842 points, Letter 612 by 792: both hold 595 by 792, upright.
  if (left < 0 || bottom < 0 || right > 595 || top > 792)
    return ::testing::AssertionFailure() << "beyond A4 or Letter: " << box_text;
  // Along the long side: at least 85 % of A4's.
  if (top - bottom < 0.85 * 842)
    return ::testing::AssertionFailure() << "shorter than 85 % of A4: " << box_text;
  // The screen's shape, within 1 % (the box is in whole points and may take in a little more
  // than the drawing).
  double shape = (top - bottom) / (right - left);
  if (std::abs(shape / aspect - 1.0) > 0.01)
    return ::testing::AssertionFailure()
           << "shape " << shape << " for " << aspect << ": " << box_text;
  return ::testing::AssertionSuccess();
}

}  // namespace test_support
