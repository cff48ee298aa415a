// Settings at the ends of what they can hold, in whole runs of both programs on the example data
// set: a value that no use can hold is asked for again or stops the data set with a message, and
// a running rbar window of a few years gives EPS values without a value instead of infinities.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kalder_data_sets.hpp"
#include "run_program.hpp"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(DENDRO_SOURCE_DIR) / "examples";

// The options of the runs: horizontal-line indices, arithmetic means without stabilisation,
// short printout, no running rbar; `changes` replaces option lines by number.
std::map<int, std::string> options(std::map<int, std::string> changes) {
  std::map<int, std::string> lines = {
      {4, "6 0 0"}, {12, "1 0 0 0"}, {13, "0"}, {16, "0 0 0"}, {17, "1"}};
  for (const auto& [k, v] : changes) lines[k] = v;
  return lines;
}

// A batch run of the example data set with the given option lines.
int kalder_batch(e2e::Run& run, const std::map<int, std::string>& changes) {
  run.copy_in(kExamples / "ex1.txt", "ex1.txt");
  run.write("ex1_log.txt", e2e::log_file("ex1.txt", options(changes)));
  run.write("files.txt", "ex1.txt\n");
  return run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt"));
}

// Whether a text of numbers holds asterisks (a field too narrow for its value) or "Inf", "inf",
// "NaN" or "nan" anywhere: the formatted writer writes an infinity or a value that is
// not a number right-justified in its field ("Infinity", "-Inf", "NaN"), so it may be glued to
// the field before it, as in "1.000Infinity".
bool holds_stars_or_infinity_or_nan(const std::string& text) {
  for (const char* part : {"*", "Inf", "inf", "NaN", "nan"}) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(SettingLimits, KalderLogValuesTheDialogueRefusesStopTheDataSet) {
  // A bootstrap spline of 0 years (the dialogue takes 5 or more) and a second-detrending curve
  // code that the batch detail file's six columns cannot hold: the log file reader names the
  // line and the value, the data set is not processed, and the run ends with a failure.
  struct Case {
    const char* what;
    int option;
    const char* values;
    int line;
  };
  const Case cases[] = {
      {"bootstrap spline stiffness 0", 12, "2 1 0 0", 13},
      {"second detrending code 1000000000", 5, "1000000000 0 0", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run run("limits_log");
    EXPECT_EQ(kalder_batch(run, {{c.option, c.values}}), 1);
    const std::string& transcript = run.transcript();
    EXPECT_NE(transcript.find(" *** error reading batch commands. re-run the\n"),
              std::string::npos);
    EXPECT_NE(transcript.find(" *** value out of range on line " + std::to_string(c.line) +
                              " of the log file: " + c.values + "\n"),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("ex1.txt: log file cannot be read"), std::string::npos);
    EXPECT_FALSE(run.exists("ex1_raw_95%cl.txt"));
    EXPECT_FALSE(run.exists("ex1_detail.txt"));
  }
}

TEST(SettingLimits, KalderRefitCodeBeyondTheBatchDetailFileIsAskedAgain) {
  // Interactive detrending of the example data set: at the second series the code 2147483647 is
  // refused with the limits the batch detail file's six columns set, and 999999 is taken. The
  // batch detail file holds it as typed, and a batch run reads the file without a word of error.
  e2e::Run run("limits_refit");
  run.copy_in(kExamples / "ex1.txt", "ex1.txt");
  run.copy_in(kExamples / "files.txt", "files.txt");
  const std::string answers =
      "\nfiles.txt\nrefit\nn\n7\n3\n\n\n"  // interactive gap filling and detrending
      "\n\n\n"                             // first series: plot, keep its fit, go on
      "\ny\n2147483647\n999999\n"          // second series: plot, a new code
      "\nn\nn\n";                          // its refit kept, the dialogue switched off
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, answers), 0) << run.transcript();
  EXPECT_EQ(e2e::count_of(run.transcript(), "\n *** enter a value from -99999 to 999999 ***\n"), 1)
      << run.transcript();
  const std::vector<std::string> detail = e2e::lines_of(run.read("ex1_detail.txt"));
  ASSERT_GE(detail.size(), 10u);
  EXPECT_EQ(detail[9].substr(38, 6), "999999") << detail[9];
  EXPECT_EQ(run.read("ex1_detail.txt").find("******"), std::string::npos);

  // The batch run, without the interactive dialogue, reads every row of the file.
  run.write("ex1_log.txt", e2e::log_file("ex1.txt", {}));
  ASSERT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0) << run.transcript();
  EXPECT_NE(run.transcript().find(" batch detail file opened:  ex1_detail.txt"), std::string::npos);
  EXPECT_EQ(run.transcript().find("defaults are used"), std::string::npos) << run.transcript();
}

TEST(SettingLimits, KalderRunningRbarOfTwoYearsHasNoEpsValue) {
  // Over two years every correlation is +1 or -1, and an rbar of -1 puts the EPS formula at its
  // pole. Every EPS is the no-value code -99.9; no file holds an infinity or asterisks. Windows
  // seven years apart (overlap -5) keep the count below 50, so the general output file shows
  // the tables too.
  e2e::Run run("limits_rbar2");
  ASSERT_EQ(kalder_batch(run, {{16, "2 -5 0"}}), 0) << run.transcript();
  for (const char* name : {"ex1_raw_rbar.txt", "ex1_ind_rbar.txt"}) {
    SCOPED_TRACE(name);
    const std::vector<std::string> lines = e2e::lines_of(run.read(name));
    ASSERT_GT(lines.size(), 40u);
    for (size_t k = 1; k < lines.size(); ++k) {
      // The EPS is the sixth tab-separated field.
      size_t at = 0;
      for (int tabs = 0; tabs < 5; ++tabs) at = lines[k].find('\t', at) + 1;
      EXPECT_EQ(lines[k].substr(at, lines[k].find('\t', at) - at), "-99.9000") << lines[k];
    }
    EXPECT_FALSE(holds_stars_or_infinity_or_nan(run.read(name)));
  }
  // The general output file's running rbar tables: every "eps" line holds the no-value code.
  const std::vector<std::string> out = e2e::lines_of(run.read("ex1_out.txt"));
  int eps_lines = 0;
  for (const std::string& l : out) {
    if (!l.starts_with("    eps ")) continue;
    ++eps_lines;
    EXPECT_FALSE(holds_stars_or_infinity_or_nan(l)) << l;
    EXPECT_NE(l.find("-99.900"), std::string::npos) << l;
  }
  EXPECT_GE(eps_lines, 8);  // at least four blocks of ten windows for each of two stages
}

TEST(SettingLimits, KalderRunningRbarWindowAtTheTopOfTheIntegers) {
  // Twice the window does not fit an integer: the data set is still too short for it, so no
  // running rbar is computed, with the documented message, and no running rbar file is written.
  e2e::Run run("limits_rbar_top");
  ASSERT_EQ(kalder_batch(run, {{16, "2147483647 25 0"}}), 0);
  EXPECT_NE(run.transcript().find(" no running rbar segments calculated: total chronology\n"
                                  "  length less then 2x the running window width: 2147483647\n"),
            std::string::npos)
      << run.transcript();
  EXPECT_FALSE(run.exists("ex1_raw_rbar.txt"));
  EXPECT_FALSE(run.exists("ex1_ind_rbar.txt"));
}

TEST(SettingLimits, FellstrandAsksAgainForASettingBeyondWhatItsUseHolds) {
  // The example data set in Tucson format, ratios, all series, radial growth left in; one
  // setting gets the greatest integer, is refused and asked again, and the next answer (or the
  // default) is taken: the run ends normally, and its summary file shows the setting taken.
  struct Case {
    const char* what;
    const char* answers;
    const char* message;  // nullptr: the question is shown again without a message
    const char* summary_line;
  };
  const Case cases[] = {
      {"age-dependent spline stiffness", "ex1.txt\n1\nr\n\n\n8\n2147483647\n9001\n",
       "\n Spline stiffness must be .le. 9001 years\n",
       " AGE-DEPENDENT SPLINE SMOOTHING AND START:  OPT    8 9001\n"},
      {"running RBAR window", "ex1.txt\n1\nr\n\n\n\n\n\n\n2147483647\n9001\n",
       " Running RBAR window width must be .le. 9001\n",
       " RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:  9001\n"},
      // The extra stabilisation's spline years: the menu comes again, and an empty line typed
      // there takes its default.
      {"extra stabilisation", "ex1.txt\n1\nr\n\n\n\n\n\n\n\n2147483647\n\n", nullptr,
       " RUNNING RBAR WINDOW WIDTH FOR VARIANCE STABILIZATION:    51\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run run("limits_fellstrand");
    run.copy_in(kExamples / "ex1.txt", "ex1.txt");
    ASSERT_EQ(run.run(DENDRO_FELLSTRAND_BIN, c.answers), 0);
    const std::string& transcript = run.transcript();
    if (c.message != nullptr) {
      EXPECT_NE(transcript.find(c.message), std::string::npos) << transcript;
    } else {
      EXPECT_EQ(e2e::count_of(transcript, " Additional spline variance stabilization?"), 2);
    }
    EXPECT_NE(transcript.find("\n Normal termination of "), std::string::npos);
    const std::string summary = run.read("ex1_out_49d1_Mac.txt");
    EXPECT_NE(summary.find(c.summary_line), std::string::npos) << summary;
    for (const char* name :
         {"ex1_crns_col.txt", "ex1_crns_tuc.txt", "ex1_Std_RBAR.txt", "ex1_Ssf_RBAR.txt"}) {
      EXPECT_FALSE(holds_stars_or_infinity_or_nan(run.read(name))) << name;
    }
  }
}

}  // namespace
