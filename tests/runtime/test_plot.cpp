#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/plot.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

TEST(PlotDevice, ScreenOnlyWithADisplay) {
  setenv("DISPLAY", "", 1);
  EXPECT_EQ(runtime::plot::screen_device(), "null");
  setenv("DISPLAY", ":0", 1);
  EXPECT_EQ(runtime::plot::screen_device(), "xwin");
  unsetenv("DISPLAY");
  EXPECT_EQ(runtime::plot::screen_device(), "null");
}

TEST(PlotDevice, RecordsCallsWithTrimmedTexts) {
  runtime::plot::start_recording();
  runtime::plot::wind(1900, 2000, 0, 2.5);
  runtime::plot::lab("years   ", "indices  ", "title   ");
  runtime::plot::line({1, 2}, {3, 4});
  std::vector<runtime::plot::Call> calls = runtime::plot::stop_recording();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "wind");
  EXPECT_EQ(calls[0].numbers, (std::vector<double>{1900, 2000, 0, 2.5}));
  EXPECT_EQ(calls[1].texts, (std::vector<std::string>{"years", "indices", "title"}));
  EXPECT_EQ(calls[2].numbers, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_FALSE(runtime::plot::recording());
}

TEST(PlotDevice, SavesPostScriptAndRefusesAnUnwritableName) {
  setenv("PLPLOT_LIB", runtime::plot::data_folder().c_str(), 1);
  test_support::ScratchFolder folder("dendro_plot");
  const fs::path file = folder.path() / "plot.ps";
  auto draw = [] {
    runtime::plot::adv(0);
    runtime::plot::vpor(0.1, 0.9, 0.1, 0.9);
    runtime::plot::wind(0, 1, 0, 1);
    runtime::plot::box("bc", 0, 0, "bc", 0, 0);
    runtime::plot::line({0, 1}, {0, 1});
  };
  runtime::plot::start_recording(true);
  ASSERT_TRUE(runtime::plot::save_postscript(file.string() + "   ", "600x1000", draw));
  std::vector<runtime::plot::Call> calls = runtime::plot::stop_recording();
  EXPECT_EQ(test_support::ScratchFolder::read(file).rfind("%!PS-Adobe", 0), 0u);
  bool saw_device = false, saw_name = false, saw_geometry = false;
  for (const auto& call : calls) {
    if (call.name == "sdev" && call.texts[0] == "psc") saw_device = true;
    if (call.name == "sfnam" && call.texts[0] == file.string()) saw_name = true;
    // The drawing keeps the shape of the geometry: 1000 wide, 600 high.
    if (call.name == "sdidev" && std::fabs(call.numbers[1] - 1000.0 / 600.0) < 1e-9)
      saw_geometry = true;
  }
  EXPECT_TRUE(saw_device && saw_name && saw_geometry);

  int drawn = 0;
  EXPECT_FALSE(runtime::plot::save_postscript("", "", [&] { ++drawn; }));
  EXPECT_FALSE(runtime::plot::save_postscript("/no/such/folder/x.ps", "", [&] { ++drawn; }));
  EXPECT_EQ(drawn, 0);
}

TEST(PlotDevice, TextsPrintAsGivenWithTheEscapeCharacterDoubled) {
  runtime::plot::start_recording();
  runtime::plot::lab("x", "y", "Iteration #  1  ");
  runtime::plot::mtex("t", 0, 0, 0, "#a ## b");
  runtime::plot::ptex(0, 0, 1, 0, 0, "no escape");
  std::vector<runtime::plot::Call> calls = runtime::plot::stop_recording();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].texts[2], "Iteration ##  1");
  EXPECT_EQ(calls[1].texts[1], "##a #### b");
  EXPECT_EQ(calls[2].texts[0], "no escape");
}

TEST(PlotDevice, TickLabelsGiveEveryMultipleOfTheStepExactly) {
  // Every step the axis-scale routine can return (its mantissas times powers of ten), in single
  // precision as the plots hold them: the label of each multiple reads back as that multiple
  // (to a millionth of the step), and the step itself needs all its decimals.
  const float units[] = {1.0f, 1.2f, 1.6f, 2.0f, 2.5f, 3.0f, 4.0f, 5.0f, 6.0f, 8.0f, 10.0f};
  for (float power : {0.001f, 0.01f, 0.1f, 1.0f, 100.0f}) {
    for (float unit : units) {
      float step = unit * power;
      int decimals = runtime::plot::decimals_for_step(step);
      for (int k = -3; k <= 12; ++k) {
        double value = k * static_cast<double>(step);
        std::string label = runtime::plot::tick_label(value, decimals);
        EXPECT_NEAR(std::stod(label), value, 1e-6 * step) << step << " x " << k << ": " << label;
      }
      if (decimals > 0) {
        std::string one_less = runtime::plot::tick_label(step, decimals - 1);
        EXPECT_NE(std::stod(one_less), std::stod(runtime::plot::tick_label(step, decimals)))
            << step;
      }
    }
  }
  // The axis that misstated its ticks: step 0.12 from 0.48 on.
  std::string shown;
  for (int k = 4; k <= 9; ++k) shown += runtime::plot::tick_label(k * 0.12f, 2) + " ";
  EXPECT_EQ(shown, "0.48 0.60 0.72 0.84 0.96 1.08 ");
  EXPECT_EQ(runtime::plot::tick_label(-1e-9, 1), "0.0");
}

TEST(PlotDevice, AxesWithAFixedStepUseTheTickLabels) {
  struct Row {
    std::string options;
    double step;
    std::string handed;
    int decimals;
  };
  const Row rows[] = {{"abinst", 0.25, "abinsto", 2},
                      {"abinstv", 20, "abinstvo", 0},
                      {"bcnst", 0, "bcnst", -1},      // PLplot picks the step and labels
                      {"bclnst", 1, "bclnst", -1},    // a logarithmic axis
                      {"abitr", 0.12, "abitr", -1}};  // no numbers written
  for (const Row& row : rows) {
    int decimals = 99;
    EXPECT_EQ(runtime::plot::axis_options(row.options, row.step, decimals), row.handed);
    EXPECT_EQ(decimals, row.decimals) << row.options;
  }
}

// The bounding box of a PostScript file: the first %%BoundingBox line that gives numbers.
std::vector<double> bounding_box(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("%%BoundingBox:", 0) != 0 || line.find("atend") != std::string::npos) continue;
    std::istringstream numbers(line.substr(14));
    std::vector<double> box(4, -1);
    numbers >> box[0] >> box[1] >> box[2] >> box[3];
    return box;
  }
  return {};
}

TEST(PlotDevice, ASavedPageStandsUprightOnA4AndLetter) {
  setenv("PLPLOT_LIB", runtime::plot::data_folder().c_str(), 1);
  test_support::ScratchFolder folder("dendro_paper");
  const fs::path file = folder.path() / "paper.ps";
  // A frame over the whole page with labels outside it, as the plots draw.
  auto draw = [] {
    runtime::plot::adv(0);
    runtime::plot::vpor(0.1, 0.9, 0.15, 0.85);
    runtime::plot::wind(1890, 1980, 0.6, 1.4);
    runtime::plot::box("bcnst", 10, 5, "bcnstv", 0.12, 5);
    runtime::plot::lab("Calendar Year", "Index", "title");
  };
  ASSERT_TRUE(runtime::plot::save_postscript(file.string(), "600x1000", draw));
  std::vector<double> box = bounding_box(file);
  ASSERT_EQ(box.size(), 4u);
  // A4 is 595 by 842 points, Letter 612 by 792.
  EXPECT_GE(box[0], 0);
  EXPECT_GE(box[1], 0);
  EXPECT_LE(box[2], 595);
  EXPECT_LE(box[3], 792);
  // Upright: the drawing is wider than high on the paper, about 1000 to 600 (the box holds the
  // labels too: within a tenth).
  EXPECT_NEAR((box[2] - box[0]) / (box[3] - box[1]), 1000.0 / 600.0, 0.17);
}

}  // namespace
