// Output files that cannot be made: a directory of the same name in the working folder stops
// either program with a message naming the file and a non-zero status, on the console and in the
// run's general output or summary file once that is open (in kalder it ends the data set, which
// is listed as not processed), and the files already complete stay.
// A plot is never saved over a file the run reads or has open: the name is refused and the plot
// menu shown again, whatever path or link names the file. Nor over a result the run has written
// or will write, nor is a result read as fellstrand's pith offsets.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fellstrand_data_sets.hpp"
#include "kalder_data_sets.hpp"
#include "run_program.hpp"
#include "toolkit/data_set_files.hpp"

namespace {

const std::filesystem::path kExamples = std::filesystem::path(DENDRO_SOURCE_DIR) / "examples";
const std::filesystem::path kFixtures =
    std::filesystem::path(DENDRO_SOURCE_DIR) / "tests/e2e/fixtures";

TEST(OutputFiles, KalderStopsWhenADirectoryStandsInPlaceOfAnOutputFile) {
  struct Case {
    const char* directory;
    const char* report_file;  // holds the message too ("" when it is not open yet)
  };
  // The general output file is the first file of the data set; the spectra file comes after it.
  const std::vector<Case> cases = {{"ex1_out.txt", ""}, {"ex1_spectra.txt", "ex1_out.txt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    e2e::Run run("kalder_dir_in_the_way");
    for (const char* name : {"ex1.txt", "files.txt", "ex1_log.txt"})
      run.copy_in(kExamples / name, name);
    std::filesystem::create_directory(run.path() / c.directory);
    EXPECT_NE(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0);
    const std::string message = std::string("cannot create the file ") + c.directory;
    EXPECT_NE(run.transcript().find(message), std::string::npos) << run.transcript();
    EXPECT_TRUE(std::filesystem::is_directory(run.path() / c.directory));
    if (*c.report_file != '\0') {
      EXPECT_NE(run.read(c.report_file).find(message), std::string::npos);
    }
    // The data set ends there, listed with the file as its reason.
    EXPECT_NE(run.transcript().find("\n *** data sets not processed:\n ***   ex1.txt: " + message),
              std::string::npos)
        << run.transcript();
  }
}

TEST(OutputFiles, FellstrandStopsWhenDirectoriesStandInPlaceOfTheSeriesFiles) {
  e2e::Run run("fs_dir_in_the_way");
  run.write("site.txt", e2e::fellstrand_single_column(6, 40, 1901, 2));
  std::filesystem::create_directory(run.path() / "site_STD_RAW_Data.txt");
  std::filesystem::create_directory(run.path() / "site_SSF_RAW_Ratios.txt");
  // Single-column layout, ratios, all series, radial growth left in, defaults for the rest.
  EXPECT_NE(run.run(DENDRO_FELLSTRAND_BIN, "site.txt\n3\n0\nr\n\n\n\n"), 0);
  const std::string message = "cannot create the file site_STD_RAW_Data.txt";
  EXPECT_NE(run.transcript().find(message), std::string::npos) << run.transcript();
  EXPECT_NE(run.read("site_out_49d1_Mac.txt").find(message), std::string::npos);
}

// A plot save dialogue answer that names a file the run reads or has open, and what it is.
struct RefusedPlotName {
  std::string name;
  std::string what;
};

// The answers that save the current plot under each name in turn at its menu (shown again after
// every refusal), then as saved.ps; the rest of the run takes its defaults.
std::string save_answers(const std::vector<RefusedPlotName>& refused) {
  std::string answers;
  for (const RefusedPlotName& r : refused) answers += "s\n" + r.name + "\n";
  return answers + "s\nsaved.ps\n";
}

void expect_refused(const e2e::Run& run, const std::vector<RefusedPlotName>& refused) {
  for (const RefusedPlotName& r : refused) {
    EXPECT_NE(run.transcript().find("The plot file " + r.name + " is not written: it is " + r.what +
                                    " of this run.\n"),
              std::string::npos)
        << r.name;
  }
  EXPECT_EQ(run.read("saved.ps").rfind("%!PS", 0), 0u);
}

TEST(OutputFiles, KalderSavesNoPlotOverAFileTheRunReads) {
  e2e::Run run("kalder_plot_over_input");
  // Two data sets whose first plots (spaghetti plots of the series) come at once.
  const std::string data = test_support::ScratchFolder::read(kExamples / "ex1.txt");
  const std::string list = "ex1.txt\nex2.txt\n";
  run.write("files.txt", list);
  for (const std::string name : {"ex1", "ex2"}) {
    run.write(name + ".txt", data);
    run.write(name + "_log.txt", e2e::log_file(name + ".txt", {{19, "1"}}));
  }
  const std::vector<RefusedPlotName> refused = {
      {"ex1.txt", "a data file"},  // the data set being processed
      {"ex2.txt", "a data file"},  // a data set not yet read
      {"files.txt", "the file of data file names"},
      {"ex2_log.txt", "a log file"},
      {"ex1_out.txt", "an open file"}};
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt") + save_answers(refused)), 0);
  expect_refused(run, refused);
  EXPECT_EQ(run.read("ex1.txt"), data);
  EXPECT_EQ(run.read("ex2.txt"), data);
  EXPECT_EQ(run.read("files.txt"), list);
  EXPECT_EQ(run.transcript().find("not processed"), std::string::npos);
  EXPECT_NE(run.read("ex2_out.txt").find("ex2.txt"), std::string::npos);
}

TEST(OutputFiles, FellstrandSavesNoPlotOverAFileTheRunReads) {
  e2e::Run run("fs_plot_over_input");
  const std::string data = test_support::ScratchFolder::read(kExamples / "ex1.txt");
  run.write("ex1.txt", data);
  std::filesystem::create_symlink("ex1.txt", run.path() / "link.rwl");
  const std::vector<RefusedPlotName> refused = {
      {"ex1.txt", "the data file"},
      {"./ex1.txt", "the data file"},
      {"link.rwl", "the data file"},
      {(run.path() / "ex1.txt").string(), "the data file"},
      {"ex1_out_49d1_Mac.txt", "an open file"}};
  // Tucson ring widths, ratios, the defaults of every setting up to the first plot's menu.
  EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN,
                    "ex1.txt\n1\nr\n" + std::string(10, '\n') + save_answers(refused)),
            0);
  expect_refused(run, refused);
  EXPECT_EQ(run.read("ex1.txt"), data);
  EXPECT_EQ(run.read("ex1_out_49d1_Mac.txt").find("%!PS"), std::string::npos);
}

TEST(OutputFiles, FellstrandKeepsItsResultsFromPlotSavesAndPithOffsets) {
  const std::string data = test_support::ScratchFolder::read(kFixtures / "nm046.rwl");
  {
    SCOPED_TRACE("plot saves");
    e2e::Run run("fs_plot_over_result");
    run.write("nm046.rwl", data);
    // Tucson ring widths, ratios and the defaults of the dialogue up to the first plot's menu,
    // where the spectra file is not written yet; then on to the first spectra plot, whose menu
    // comes after the chronology files are written, to be refused every result of the run (the
    // open summary file aside). saved.ps is saved at both menus.
    const std::vector<RefusedPlotName> early = {{"nm046_spectra.txt", "the spectra file"}};
    const std::vector<RefusedPlotName> late = {
        {"nm046_crns_col.txt", "the column chronology file"},
        {"nm046_crns_tuc.txt", "the Tucson chronology file"},
        {"nm046_spectra.txt", "the spectra file"},
        {"nm046_STD_RAW_Data.txt", "the file of the standard measurements"},
        {"nm046_STD_RAW_Curves.txt", "the file of the standard curves"},
        {"nm046_STD_RAW_Ratios.txt", "the file of the standard indices"},
        {"nm046_SSF_RAW_Data.txt", "the file of the signal-free measurements"},
        {"nm046_SSF_RAW_Curves.txt", "the file of the signal-free curves"},
        {"nm046_SSF_RAW_Ratios.txt", "the file of the signal-free indices"},
        {"nm046_Std_RBAR.txt", "the running RBAR table of the standard indices"},
        {"nm046_Ssf_RBAR.txt", "the running RBAR table of the signal-free indices"}};
    const std::string answers = "nm046.rwl\n1\nr\n" + std::string(10, '\n') + save_answers(early) +
                                std::string(23, '\n') + save_answers(late);
    EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers), 0);
    expect_refused(run, early);
    expect_refused(run, late);
    // Every file the run wrote is one of them.
    std::set<std::string> written = {"nm046.rwl", "nm046_out_49d1_Mac.txt", "saved.ps"};
    for (const RefusedPlotName& r : late) written.insert(r.name);
    EXPECT_EQ(run.files(), written);
    // A plot file of this run is the user's to save over.
    EXPECT_EQ(run.transcript().find("The plot file saved.ps is not written"), std::string::npos);
    EXPECT_EQ(run.read("nm046_crns_col.txt").rfind("  Year  SSize  StdCrn", 0), 0u);
    EXPECT_EQ(run.read("nm046_spectra.txt").rfind(" FREQUENCY", 0), 0u);
  }
  {
    SCOPED_TRACE("pith offset files");
    e2e::Run run("fs_pith_offsets_from_a_result");
    run.write("nm046.rwl", data);
    const std::string offsets = "  78\n  91\n 147\n";
    struct RefusedPithFile {
      std::string name;
      std::string what;
      std::string fate;
      bool kept;  // the user's file stays as it was
    };
    const std::string anew = "the run writes it anew: copy it under another name to read it.";
    const std::vector<RefusedPithFile> refused = {
        {"nm046_mnsl=100.txt", "a censored data file",
         "the censored data set was saved in it: what it held before is lost.", false},
        {"nm046_out_49d1_Mac.txt", "the summary output file",
         "it was emptied when the run began: what it held before is lost.", false},
        {"./nm046_spectra.txt", "the spectra file", anew, true},
        {"nm046_STD_RAW_Ratios.txt", "the file of the standard indices", anew, true},
        {"nm046_Std_RBAR.txt", "the running RBAR table of the standard indices",
         "the run may write it anew: copy it under another name to read it.", true}};
    // The series of 100 rings or more are kept (and saved in nm046_mnsl=100.txt); the regional
    // curve with stiffness 10 and a pith offset file, named first as each result and then as a
    // file of its own; input ends at the method of reading it.
    std::string answers = "nm046.rwl\n1\nr\n2\n100\n\n-2\n10\nt\n";
    for (const RefusedPithFile& r : refused) {
      run.write(r.name, offsets);
      answers += r.name + "\n\n";
    }
    run.write("offsets.txt", offsets);
    EXPECT_EQ(run.run(DENDRO_FELLSTRAND_BIN, answers + "offsets.txt\n"), 1);
    const std::string& transcript = run.transcript();
    for (const RefusedPithFile& r : refused) {
      SCOPED_TRACE(r.name);
      EXPECT_NE(transcript.find("\n          File > " + r.name + " < is " + r.what +
                                " of this run:\n          " + r.fate + "\n"),
                std::string::npos)
          << transcript;
      if (r.kept) {
        EXPECT_EQ(run.read(r.name), offsets);
      }
    }
    // Only the file of the user's own name is read.
    const std::string method = "Select method to read the offset information:";
    EXPECT_GT(transcript.find(method), transcript.rfind("Okay? So enter pith offset file name"));
    EXPECT_EQ(transcript.find(method), transcript.rfind(method));
  }
}

// A plot is never saved over a result of the run either, finished or still to come, nor is such
// a result read as regional curve pith offsets: the name is refused and asked for again. A plot
// saved earlier in the run is the user's own and may be saved over.
TEST(OutputFiles, KalderSavesNoPlotOverAResultAndReadsNoResultAsPithOffsets) {
  const std::string data = test_support::ScratchFolder::read(kExamples / "ex1.txt");
  {
    e2e::Run run("kalder_plot_over_result");
    // ex1 without plots, then wa082.rwl, its series saved, whose first plot comes at once.
    run.write("files.txt", "ex1.txt\nwa082.rwl\n");
    run.write("ex1.txt", data);
    run.write("wa082.rwl", data);
    run.write("ex1_log.txt", e2e::log_file("ex1.txt", {{18, "1"}}));
    run.write("wa082.rwl_log.txt", e2e::log_file("wa082.rwl", {{18, "1"}, {19, "1"}}));
    const std::vector<RefusedPlotName> refused = {
        {"ex1_crns.txt", "the chronology file of ex1.txt"},
        {"wa082.rwl_raw.txt", "the raw series file of wa082.rwl"},
        {"wa082.rwl_res.txt", "the residual series file of wa082.rwl"}};  // not written here
    const std::string again = "s\nsaved.ps\n";  // over the plot saved just before
    EXPECT_EQ(
        run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt") + save_answers(refused) + again),
        0);
    expect_refused(run, refused);
    EXPECT_EQ(e2e::count_of(run.transcript(), "The plot file saved.ps"), 0);
    for (const std::string name : {"ex1_crns.txt", "wa082.rwl_raw.txt"}) {
      ASSERT_TRUE(run.exists(name)) << name;
      EXPECT_EQ(run.read(name).find("%!PS"), std::string::npos) << name;
    }
    EXPECT_FALSE(run.exists("wa082.rwl_res.txt"));
  }
  {
    e2e::Run run("kalder_pith_over_result");
    run.write("files.txt", "oak.txt\nelm.txt\n");
    run.write("oak.txt", e2e::oakhill_file());
    run.write("elm.txt", e2e::oakhill_file());
    run.write("p.txt", "5\n2\n10\n");
    // Interactive: one set of options for all (regional curves); no pith offsets for oak ("0"),
    // then for elm two of the run's results before the user's own file.
    const std::string answers =
        "\nfiles.txt\nrcs run\nn\ny\n4\n-2\n\n\n\n0\noak_crns.txt\n"
        "elm_detail.txt\np.txt\n" +
        std::string(12, '\n');
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, answers), 0) << run.transcript();
    for (const std::string refused :
         {" *** oak_crns.txt is the chronology file of oak.txt, ",
          " *** elm_detail.txt is the batch detail file of elm.txt, "}) {
      EXPECT_EQ(e2e::count_of(run.transcript(),
                              refused + "written by this run: give the pith offsets in another "
                                        "file ***\n"),
                1)
          << refused << run.transcript();
    }
    EXPECT_NE(run.read("elm_out.txt").find("rcs pith offset file processed:  p.txt"),
              std::string::npos);
  }
}

// Nor is a file the run reads (a listed data file, the list) taken as pith offsets: it is refused
// by what it is and asked for again, and stays as it was. One pith offset file serves several
// data sets, and a reformat of it says where the original is kept and keeps it byte for byte.
TEST(OutputFiles, KalderReadsNoFileOfTheRunAsPithOffsets) {
  e2e::Run run("kalder_pith_over_input");
  run.write("files.txt", "oak.txt\nelm.txt\n");
  run.write("oak.txt", e2e::oakhill_file());
  run.write("elm.txt", e2e::oakhill_file());
  const std::string offsets = "5\r\n2\r\n10\r\n";  // a file with carriage returns
  run.write("p.txt", offsets);
  const std::vector<std::string> refused = {"oak.txt", "elm.txt", "files.txt"};
  // Interactive, one set of options for all (regional curves). For oak the run's own data file,
  // the other data file and the list, then p.txt reformatted (one column, years missing); for elm
  // p.txt again as it stands.
  std::string answers = "\nfiles.txt\nrcs run\nn\ny\n4\n-2\n\n\n\n";
  for (const std::string& name : refused) answers += name + "\n";
  answers += "p.txt\nm\ny\n1\n1\n1\n\np.txt\nm\n\n\n" + std::string(12, '\n');
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, answers), 0) << run.transcript();
  const std::string& transcript = run.transcript();
  for (const std::string what : {"oak.txt is a data file", "elm.txt is a data file",
                                 "files.txt is the file of data file names"}) {
    EXPECT_EQ(e2e::count_of(transcript, "\n *** " + what +
                                            ", read by this run: give the pith offsets in "
                                            "another file ***\n"),
              1)
        << what << transcript;
  }
  EXPECT_EQ(run.read("oak.txt"), e2e::oakhill_file());
  EXPECT_EQ(run.read("elm.txt"), e2e::oakhill_file());
  EXPECT_EQ(run.read("files.txt"), "oak.txt\nelm.txt\n");
  EXPECT_EQ(e2e::count_of(transcript, " your original file is saved as p.txt_save\n"), 1);
  EXPECT_EQ(run.read("p.txt_save"), offsets);
  EXPECT_EQ(run.read("p.txt"), "    5\n    2\n   10\n");
  for (const std::string out : {"oak_out.txt", "elm_out.txt"}) {
    EXPECT_NE(run.read(out).find("rcs pith offset file processed:  p.txt"), std::string::npos)
        << out;
  }
  for (const std::string& file : run.files()) {
    EXPECT_EQ(file.find("_save"), file == "p.txt_save" ? 5u : std::string::npos) << file;
  }
}

// Every file a data set writes is named before the run starts, whatever its options: a run that
// saves its series, detrends twice, bootstraps, weighs robustly, analyses the common period, models
// outliers and stand dynamics, and one with regional curves, writes no file the list check and
// the plot save cannot see.
TEST(OutputFiles, EveryFileAKalderDataSetWritesIsNamedInAdvance) {
  e2e::Run run("kalder_every_file");
  const std::string data = test_support::ScratchFolder::read(kExamples / "ex1.txt");
  const std::map<int, std::string> many = {{5, "-5 30 0"},    {9, "3 3 0"}, {12, "2 1 30 0"},
                                           {14, "1700 1950"}, {18, "1"},    {20, "1 0"}};
  std::map<int, std::string> regional = many;
  regional[4] = "-2 0 0";
  regional[5] = "-6 10 0";
  run.write("files.txt", "ex1.txt\nrc.txt\n");
  run.write("ex1.txt", data);
  run.write("rc.txt", data);
  run.write("ex1_log.txt", e2e::log_file("ex1.txt", many));
  run.write("rc_log.txt", e2e::log_file("rc.txt", regional));
  const std::set<std::string> inputs = run.files();
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("files.txt")), 0) << run.transcript();
  std::set<std::string> named(std::begin(e2e::kGenericFiles), std::end(e2e::kGenericFiles));
  for (const std::string data_file : {"ex1.txt", "rc.txt"}) {
    for (const toolkit::DataSetFile& file : toolkit::every_data_set_file()) {
      named.insert(toolkit::file_of(data_file, file));
    }
  }
  int written = 0;
  for (const std::string& file : run.files()) {
    if (inputs.count(file) != 0) continue;
    ++written;
    EXPECT_EQ(named.count(file), 1u) << file << " is not named in advance";
  }
  // The options above reach most kinds of file: both data sets' saved series, curves, bootstrap,
  // weights, component and regional curve files among them.
  EXPECT_GE(written, 80);
  for (const std::string file : {"ex1_crv2.txt", "ex1_no_outliers.txt", "ex1_vfscores_res.txt",
                                 "rc.txt_rcs_ind1.txt", "rc_rcs_raw.txt", "rc_spectra.txt"}) {
    EXPECT_TRUE(run.exists(file)) << file;
  }
}

}  // namespace
