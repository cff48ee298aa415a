#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "runtime/plot.hpp"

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
  fs::path file = fs::temp_directory_path() / ("dendro_plot_" + std::to_string(::getpid()) + ".ps");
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
  std::ifstream in(file);
  std::string head;
  std::getline(in, head);
  EXPECT_EQ(head.rfind("%!PS-Adobe", 0), 0u) << head;
  fs::remove(file);
  bool saw_device = false, saw_name = false, saw_geometry = false;
  for (const auto& call : calls) {
    if (call.name == "sdev" && call.texts[0] == "psc") saw_device = true;
    if (call.name == "sfnam" && call.texts[0] == file.string()) saw_name = true;
    if (call.name == "setopt" && call.texts[0] == "geometry" && call.texts[1] == "600x1000")
      saw_geometry = true;
  }
  EXPECT_TRUE(saw_device && saw_name && saw_geometry);

  int drawn = 0;
  EXPECT_FALSE(runtime::plot::save_postscript("", "", [&] { ++drawn; }));
  EXPECT_FALSE(runtime::plot::save_postscript("/no/such/folder/x.ps", "", [&] { ++drawn; }));
  EXPECT_EQ(drawn, 0);
}

}  // namespace
