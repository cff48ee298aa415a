#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/plot.hpp"
#include "tests/support/console_script.hpp"
#include "tests/support/saved_page.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

namespace fs = std::filesystem;

// Only a display that opens gets the screen device: PLplot's screen device ends the process on
// one it cannot open. A device the library does not have is never handed to it.
TEST(PlotDevice, ScreenOnlyWithADisplayThatOpens) {
  setenv("DISPLAY", "", 1);
  EXPECT_EQ(runtime::plot::screen_device(), "null");
  setenv("DISPLAY", ":9876", 1);
  EXPECT_EQ(runtime::plot::screen_device(), "null");
  unsetenv("DISPLAY");
  EXPECT_EQ(runtime::plot::screen_device(), "null");
  EXPECT_TRUE(runtime::plot::device_available("psc"));
  EXPECT_TRUE(runtime::plot::device_available("null"));
  EXPECT_FALSE(runtime::plot::device_available("no-such-device"));
}

// PLplot asks on standard input for a device it does not have and ends the process after a few
// answers: such a device is replaced by the null device, said, and the page drawn there.
TEST(PlotDevice, ADeviceTheLibraryDoesNotHaveIsNotHandedToIt) {
  setenv("PLPLOT_LIB", runtime::plot::data_folder().c_str(), 1);
  test_support::ConsoleScript console("xwin\nxwin\nxwin\nxwin\nxwin\n");
  runtime::plot::sdev("no-such-device");
  runtime::plot::init();
  runtime::plot::adv(0);
  runtime::plot::end();
  EXPECT_EQ(console.transcript(),
            "\n             the plot device no-such-device is not available: the plot is drawn on "
            "no device\n");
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
  ASSERT_TRUE(runtime::plot::save_postscript(file.string() + "   ", "600x1000", draw).saved);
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
  for (const char* name : {"", "/no/such/folder/x.ps"}) {
    runtime::plot::SaveResult refused = runtime::plot::save_postscript(name, "", [&] { ++drawn; });
    EXPECT_FALSE(refused.saved || refused.opened) << name;
  }
  EXPECT_EQ(runtime::plot::save_postscript(folder.path().string(), "", [&] { ++drawn; }).reason,
            std::strerror(EISDIR));
  EXPECT_EQ(drawn, 0);
}

// A page of one frame with its ticks, for the saves that test what becomes of the file.
void draw_frame() {
  runtime::plot::adv(0);
  runtime::plot::vpor(0.1, 0.9, 0.1, 0.9);
  runtime::plot::wind(0, 1, 0, 1);
  runtime::plot::box("bcnst", 0.2, 0, "bcnst", 0.2, 0);
}

TEST(PlotDevice, APageThatDoesNotReachItsFileIsNotSaved) {
  setenv("PLPLOT_LIB", runtime::plot::data_folder().c_str(), 1);
  // /dev/full opens, and takes no byte: every write fails with "no space left on device".
  runtime::plot::SaveResult full =
      runtime::plot::save_postscript("/dev/full", "600x1000", draw_frame);
  EXPECT_TRUE(full.opened);
  EXPECT_FALSE(full.saved);
  EXPECT_EQ(full.reason, std::strerror(ENOSPC));
  // A save after the failed one still works.
  test_support::ScratchFolder folder("dendro_full");
  runtime::plot::SaveResult after =
      runtime::plot::save_postscript((folder.path() / "after.ps").string(), "600x1000", draw_frame);
  EXPECT_TRUE(after.saved && after.reason.empty());
}

// Saves draw_frame into the file under a file size limit of 4000 bytes, which stands for a disk
// that fills up while the page (some 10 kB) is written: the write fails with "file too large"
// instead of the process being stopped.
runtime::plot::SaveResult save_onto_a_full_disk(const fs::path& file) {
  struct rlimit before {};
  EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = 4000;
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  runtime::plot::SaveResult result =
      runtime::plot::save_postscript(file.string(), "600x1000", draw_frame);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  return result;
}

TEST(PlotDevice, AFileBegunByASaveThatCouldNotTakeThePageIsRemoved) {
  setenv("PLPLOT_LIB", runtime::plot::data_folder().c_str(), 1);
  test_support::ScratchFolder folder("dendro_small_disk");
  const fs::path file = folder.path() / "big.ps";
  runtime::plot::SaveResult result = save_onto_a_full_disk(file);
  EXPECT_TRUE(result.opened);
  EXPECT_FALSE(result.saved);
  EXPECT_EQ(result.reason, std::strerror(EFBIG));
  EXPECT_FALSE(fs::exists(file));
}

TEST(PlotDevice, ASaveUnderASymbolicLinkWritesThroughItAndKeepsTheLink) {
  setenv("PLPLOT_LIB", runtime::plot::data_folder().c_str(), 1);
  test_support::ScratchFolder folder("dendro_plot_link");
  // The link lies in a folder of its own and names its target from there.
  const fs::path link = folder.path() / "links" / "plot.ps";
  const fs::path target = folder.path() / "target.ps";
  auto is_link_to_target = [&] {
    return fs::is_symlink(fs::symlink_status(link)) && fs::read_symlink(link) == "../target.ps";
  };

  // A link whose target is not there yet: the page goes to the target, the link stays.
  fs::create_directory(link.parent_path());
  fs::create_symlink("../target.ps", link);
  ASSERT_TRUE(runtime::plot::save_postscript(link.string(), "600x1000", draw_frame).saved);
  EXPECT_TRUE(is_link_to_target());
  EXPECT_EQ(test_support::ScratchFolder::read(target).rfind("%!PS-Adobe", 0), 0u);

  // A save that only records its calls writes nothing: the link still leads nowhere.
  fs::remove(target);
  runtime::plot::start_recording();
  EXPECT_TRUE(runtime::plot::save_postscript(link.string(), "600x1000", draw_frame).saved);
  runtime::plot::stop_recording();
  EXPECT_TRUE(is_link_to_target());
  EXPECT_FALSE(fs::exists(fs::symlink_status(target)));

  // A save that cannot finish removes the file it began at the target, never the link.
  runtime::plot::SaveResult full = save_onto_a_full_disk(link);
  EXPECT_TRUE(full.opened && !full.saved);
  EXPECT_EQ(full.reason, std::strerror(EFBIG));
  EXPECT_TRUE(is_link_to_target());
  EXPECT_FALSE(fs::exists(fs::symlink_status(target)));

  // A file that was there before stays, link and all, whatever part of the page reached it.
  test_support::ScratchFolder::write(target, "the user's own file\n");
  EXPECT_FALSE(save_onto_a_full_disk(link).saved);
  EXPECT_TRUE(is_link_to_target());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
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

TEST(PlotDevice, TheDecimalsOfAStepAreTheFewestThatStateItsTicks) {
  // Each step with the decimals it needs, written down by hand; every step is tried as the plots
  // hold it (single precision) and as a double.
  struct Row {
    double step;
    int decimals;
  };
  const Row rows[] = {{0.000001, 6}, {0.0005, 4}, {0.001, 3}, {0.002, 3}, {0.0025, 4},
                      {0.005, 3},    {0.01, 2},   {0.012, 3}, {0.025, 3}, {0.05, 2},
                      {0.1, 1},      {0.12, 2},   {0.16, 2},  {0.25, 2},  {0.5, 1},
                      {1, 0},        {1.6, 1},    {2.5, 1},   {5, 0},     {12, 0},
                      {25, 0},       {100, 0},    {250, 0},   {1000, 0},  {1000000, 0}};
  for (const Row& row : rows) {
    EXPECT_EQ(runtime::plot::decimals_for_step(row.step), row.decimals) << row.step;
    EXPECT_EQ(runtime::plot::decimals_for_step(static_cast<float>(row.step)), row.decimals)
        << row.step << " in single precision";
  }
  // The ticks of the smallest steps read as their values, not all as "0".
  EXPECT_EQ(runtime::plot::tick_label(0.003, runtime::plot::decimals_for_step(0.001)), "0.003");
  EXPECT_EQ(runtime::plot::tick_label(0.0015, runtime::plot::decimals_for_step(0.0005)), "0.0015");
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

TEST(PlotDevice, ASavedPageIsALandscapePageThatFitsA4AndLetter) {
  setenv("PLPLOT_LIB", runtime::plot::data_folder().c_str(), 1);
  test_support::ScratchFolder folder("dendro_paper");
  const fs::path file = folder.path() / "paper.ps";
  // A frame with labels outside it, as the plots draw.
  auto draw = [] {
    runtime::plot::adv(0);
    runtime::plot::vpor(0.1, 0.9, 0.15, 0.85);
    runtime::plot::wind(1890, 1980, 0.6, 1.4);
    runtime::plot::box("bcnst", 10, 5, "bcnstv", 0.12, 5);
    runtime::plot::lab("Calendar Year", "Index", "title");
  };
  ASSERT_TRUE(runtime::plot::save_postscript(file.string(), "600x1000", draw).saved);
  EXPECT_TRUE(test_support::is_landscape_page_on_a4_and_letter(
      test_support::ScratchFolder::read(file), 1000.0 / 600.0));
}

}  // namespace
