#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "kalder_data_sets.hpp"
#include "run_program.hpp"

namespace {

const char* const kGeneric[10] = {"crns_raw.txt",     "crns_std.txt",     "crns_res.txt",
                                  "crns_kal.txt",     "crns_rcs.txt",     "crns_raw_err.txt",
                                  "crns_std_err.txt", "crns_res_err.txt", "crns_kal_err.txt",
                                  "crns_rcs_err.txt"};

TEST(KalderStartUp, BailingOutAtTheFirstPromptRemovesTheGenericFiles) {
  e2e::Run run("bail_first");
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, "/\n"), 0);
  EXPECT_NE(run.transcript().find("***      Program KALDER        ***"), std::string::npos);
  EXPECT_NE(run.transcript().find("MAXIMUM tree-ring chronology length:"), std::string::npos);
  EXPECT_NE(run.transcript().find(" <=== bailout ===>"), std::string::npos);
  EXPECT_TRUE(run.files().empty());
}

// The generic files are emptied once a list of data files is accepted: a run left before then,
// at a start prompt or at the list prompt, keeps the ones it found and makes none.
TEST(KalderStartUp, BailingOutBeforeTheListKeepsTheGenericFilesItFound) {
  for (const std::string answers : {"x\n/\n", "\n/\n"}) {
    SCOPED_TRACE(answers);
    e2e::Run run("bail_before_list");
    run.write("crns_std.txt", "an earlier run's chronology\n");
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, answers), 0);
    EXPECT_NE(run.transcript().find(" <=== bailout ===>"), std::string::npos);
    EXPECT_EQ(run.read("crns_std.txt"), "an earlier run's chronology\n");
    EXPECT_EQ(run.files(), std::set<std::string>{"crns_std.txt"});
  }
}

TEST(KalderStartUp, TypedNamesMakeTheListAndTheLogFiles) {
  e2e::Run run("typed");
  // Start, type two names (the second replaced after "b"), a title, interactive mode, the same
  // commands for all, accept the menu at once, and stop before processing.
  const std::string answers =
      "\n"  // start prompt: run
      "\n"  // list prompt: type the names in
      "one.txt\n"
      "wrong.txt\n"
      "b\n"
      "two.txt\n"
      "\n"        // end of the list
      "my run\n"  // title
      "n\n"       // not batch mode
      "\n"        // same commands for all runs: y
      "0\n"       // the menu, accepted at once
      "n\n"       // do not continue
      ;
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, answers), 0);
  EXPECT_EQ(run.read("kalder_files.txt"),
            "one.txt" + std::string(53, ' ') + "\n" + "two.txt" + std::string(53, ' ') + "\n");
  EXPECT_TRUE(run.exists("one_log.txt"));
  EXPECT_TRUE(run.exists("two_log.txt"));
  EXPECT_NE(run.transcript().find("number of files to be processed:     2"), std::string::npos);
  EXPECT_NE(run.transcript().find("    2  batch command files created"), std::string::npos);
  EXPECT_FALSE(run.exists("crns_raw.txt"));  // "n" at continue removes the generic files
}

TEST(KalderStartUp, AListFileAndEndOfInputNeverLoop) {
  e2e::Run run("list_eof");
  run.write("names.txt", "a.txt\n     \nb.txt\n");
  // The list shows one name (the second line starts with five blanks); input then ends.
  int status = run.run(DENDRO_KALDER_BIN, "\nnames.txt\n");
  EXPECT_NE(run.transcript().find("names.txt"), std::string::npos);
  EXPECT_NE(run.transcript().find("number of files to be processed:     1"), std::string::npos);
  // With the input ended, the title is empty, the mode takes its default "n", the menu is
  // accepted, continue defaults to "y", and the data set is processed: a.txt is missing, so
  // the run ends through the data-set set-up.
  EXPECT_NE(run.transcript().find("data file not found:  a.txt"), std::string::npos);
  // A data set left out is listed in the closing lines, and the status says the run fell short.
  EXPECT_NE(
      run.transcript().find(" *** data sets not processed:\n ***   a.txt: data file not found\n"),
      std::string::npos)
      << run.transcript();
  EXPECT_EQ(status, 1);
}

// Only "/" alone (blanks around it allowed) leaves at the list prompt; every other answer is the
// name of the list, an absolute path too.
TEST(KalderStartUp, OnlyASlashAloneBailsOutAtTheListPrompt) {
  for (const std::string answer : {"/", " /  "}) {
    SCOPED_TRACE(answer);
    e2e::Run run("list_bail");
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, "\n" + answer + "\n"), 0);
    EXPECT_NE(run.transcript().find(" <=== bailout ===>"), std::string::npos);
  }
  e2e::Run run("list_absolute");
  run.write("names.txt", "a.txt\nb.txt\n");
  const std::string list = (run.path() / "names.txt").string();
  // Input ends after the list: the defaults send the run on to a.txt, which is missing.
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, "\n" + list + "\n"), 1);
  EXPECT_NE(run.transcript().find(" " + list), std::string::npos) << run.transcript();
  EXPECT_NE(run.transcript().find("number of files to be processed:     2"), std::string::npos);
  EXPECT_EQ(run.transcript().find(" <=== bailout ===>"), std::string::npos);
}

// A name longer than the 60 characters of its field is refused with the limit, never cut: typed
// at the list prompt, typed into the new list, or standing in a line of a list file.
TEST(KalderStartUp, NamesLongerThanTheirFieldAreRefusedNeverCut) {
  const std::string long_name = std::string(61, 'n') + ".txt";  // 65 characters
  const std::string refused =
      " *** the name has 65 characters; a file name can have at most 60 ***";
  e2e::Run typed_list("long_list_name");
  typed_list.write(long_name.substr(0, 60), "a.txt\n");  // what a cut name would open
  EXPECT_EQ(typed_list.run(DENDRO_KALDER_BIN, "\n" + long_name + "\n"), 1);
  EXPECT_NE(typed_list.transcript().find(refused), std::string::npos) << typed_list.transcript();
  EXPECT_EQ(typed_list.transcript().find(" opened"), std::string::npos);

  e2e::Run typed("long_typed_name");
  const std::string answers = "\n\n" + long_name + "\none.txt\n\nmy run\nn\n0\nn\n";
  EXPECT_EQ(typed.run(DENDRO_KALDER_BIN, answers), 0);
  EXPECT_NE(typed.transcript().find(refused), std::string::npos) << typed.transcript();
  EXPECT_EQ(typed.read("kalder_files.txt"), "one.txt" + std::string(53, ' ') + "\n");
  EXPECT_TRUE(typed.exists("one_log.txt"));

  e2e::Run listed("long_listed_name");
  listed.write("names.txt", "one.txt\n" + long_name + "\n");
  EXPECT_EQ(listed.run(DENDRO_KALDER_BIN, "\nnames.txt\n"), 1);
  EXPECT_NE(listed.transcript().find(refused + "\n *** line 2 of names.txt is refused ***"),
            std::string::npos)
      << listed.transcript();
  EXPECT_NE(listed.transcript().find(" *** input ended: no file of data file names ***"),
            std::string::npos)
      << listed.transcript();
  EXPECT_FALSE(listed.exists("one_log.txt"));
}

// A list that names a generic file as a data file (by its name or a link), or a data file whose
// data set would save its series into one, is refused at its prompt wherever the name stands, and
// so is such a name typed into a new list: nothing is emptied, and the list is asked for again.
TEST(KalderStartUp, AListNamingAGenericFileIsRefusedAndTheFileKept) {
  e2e::Run run("list_generic");
  const std::string earlier = "ABC      1850  1000  1010\n";  // an earlier run's chronology
  run.write("crns_std.txt", earlier);
  std::filesystem::create_symlink("crns_std.txt", run.path() / "earlier.crn");
  run.write("one.txt", "a.txt\ncrns_std.txt\n");
  run.write("two.txt", "a.txt\nb.txt\nearlier.crn\n");
  run.write("three.txt", "crns.txt\n");
  const std::string emptied =
      ", emptied at the start of every run: copy it under another name "
      "to read it ***";
  const std::vector<std::string> refusals = {
      " *** line 2 of one.txt: crns_std.txt is the run's file crns_std.txt" + emptied,
      " *** line 3 of two.txt: earlier.crn is the run's file crns_std.txt" + emptied,
      " *** line 1 of three.txt: crns.txt would save its raw series as crns_raw.txt, the run's "
      "file crns_raw.txt: copy it under another name to read it ***",
      " *** crns_std.txt is the run's file crns_std.txt" + emptied};
  // The three lists, then names typed into a new list; the input ends at the next name.
  EXPECT_EQ(run.run(DENDRO_KALDER_BIN, "\none.txt\ntwo.txt\nthree.txt\n\ncrns_std.txt\n"), 1);
  for (const std::string& refusal : refusals) {
    EXPECT_EQ(e2e::count_of(run.transcript(), refusal + "\n"), 1) << refusal;
  }
  EXPECT_EQ(e2e::count_of(run.transcript(), " open the file listing the data file names"), 4);
  EXPECT_EQ(run.read("crns_std.txt"), earlier);
  for (const char* name : kGeneric) {
    EXPECT_EQ(run.exists(name), std::string(name) == "crns_std.txt") << name;
  }
}

// A data set whose data file or log file is missing, or whose log file cannot be read, ends the
// run as documented: the data sets before it keep their files, and the closing lines list it and
// the data sets after it, with status 1.
TEST(KalderRunEnd, DataSetsNotProcessedAreListedAndTheStatusIsNotZero) {
  struct Case {
    std::string what;
    bool data_file;
    std::string log;  // empty: no log file
    std::string message;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a missing log file", true, "", " *** log file not found:  bad_log.txt",
       "log file not found"},
      {"a missing data file", false, e2e::log_file("bad.txt", {}), " data file not found:  bad.txt",
       "data file not found"},
      {"an unreadable log file", true, "data file #  1  --  bad.txt\nnot a number\n",
       " *** error reading batch commands. re-run the", "log file cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run run("not_processed");
    run.write("list.txt", "oak.txt\nbad.txt\nlate.txt\n");
    run.write("oak.txt", e2e::oakhill_file());
    run.write("oak_log.txt", e2e::log_file("oak.txt", {}));
    if (c.data_file) run.write("bad.txt", e2e::oakhill_file());
    if (!c.log.empty()) run.write("bad_log.txt", c.log);
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, e2e::batch_answers("list.txt")), 1);
    EXPECT_TRUE(run.exists("oak_crns.txt")) << "the data set before keeps its files";
    EXPECT_NE(run.transcript().find(c.message), std::string::npos) << run.transcript();
    const std::string closing = "\n *** data sets not processed:\n ***   bad.txt: " + c.reason +
                                "\n ***   late.txt: not reached\n\n |====== as Zef";
    EXPECT_NE(run.transcript().find(closing), std::string::npos) << run.transcript();
  }
}

// The input ends right after a refused answer in the interactive options dialogue, or where an
// empty answer would go back over an answer given: the run ends before any data set, status 1,
// with no chronology; log files already made stay. Beside each, the run that goes on: an empty
// line typed is an answer, help and an option number above 20 (option 1's question) are no
// refusals, and the end of input at a first asking takes the default.
TEST(KalderRunEnd, EndOfInputAfterARefusedAnswerInTheOptionsDialogueEndsTheRun) {
  struct Case {
    std::string what;
    std::string answers;  // after the interactive start
    std::string ends_at;  // the question whose read ends the run; "" when the run goes on
    bool log_made;        // oak_log.txt was written before the end
  };
  const std::vector<Case> cases = {
      {"the first detrending refused", "4\nabc\n", " smoothing spline (pct n cutoff)    <-9",
       false},
      {"the option to change refused", "x\n", " enter the option to change (<ret> = go)", false},
      {"continue with run? refused", "\nx\n", " continue with run? <y>/n/h", true},
      {"the smoother's alpha, whose empty answer goes back", "4\n-5\n",
       " so enter your tweeter sensitivity now", false},
      {"the second detrending's window, whose empty answer goes back", "5\n-4\n",
       " between -1 and -100, inclusive", false},
      {"the first detrending refused, then an empty line typed", "4\nabc\n\n", "", true},
      {"the alpha left by an empty line typed", "4\n-5\n\n", "", true},
      {"help at continue with run?", "\nh\n", "", true},
      {"option 25, option 1's question", "25\n", "", true},
      {"the end at the option to change", "", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run run("refused_end");
    run.write("list.txt", "oak.txt\n");
    run.write("oak.txt", e2e::oakhill_file());
    const bool ends = !c.ends_at.empty();
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, "\nlist.txt\ntitle\nn\n" + c.answers), ends ? 1 : 0);
    const std::string& transcript = run.transcript();
    // The question with "==> " at column 45, then the message on a line of its own.
    const std::string ended = c.ends_at + std::string(44 - c.ends_at.size(), ' ') +
                              "==> \n *** input ended without an admissible answer ***\n";
    EXPECT_EQ(transcript.size() >= ended.size() &&
                  transcript.compare(transcript.size() - ended.size(), ended.size(), ended) == 0,
              ends)
        << transcript;
    EXPECT_EQ(run.exists("oak_log.txt"), c.log_made);
    EXPECT_EQ(run.exists("oak_crns.txt"), !ends);
    EXPECT_EQ(run.exists("oak_out.txt"), !ends);
  }
}

// With the input at its end every answer is a default nobody gave: none of them may start writing
// over a log file holding a user's options or a batch detail file. The run stops with the
// end-of-input message, and both files stay byte for byte as they were.
TEST(KalderRunEnd, EndOfInputNeverWritesOverALogOrBatchDetailFile) {
  struct Case {
    std::string what;
    std::string answers;
    std::string kept;    // the file the message names
    bool log_rewritten;  // the menu was left by a typed answer
  };
  const std::vector<Case> cases = {
      {"input ends after the list name", "\nlist.txt\n", "oak_log.txt", false},
      {"the run time menu left at the end of input", "\nlist.txt\ntitle\nn\n", "oak_log.txt",
       false},
      {"continue with run? at the end of input", "\nlist.txt\ntitle\nn\n0\n", "oak_detail.txt",
       true},
  };
  const std::string log = e2e::log_file("oak.txt", {{4, "-5 30 0"}, {12, "1 0 0 0"}});
  const std::string detail = "a batch detail file edited by hand\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run run("eof_keeps");
    run.write("list.txt", "oak.txt\n");
    run.write("oak.txt", e2e::oakhill_file());
    run.write("oak_log.txt", log);
    run.write("oak_detail.txt", detail);
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, c.answers), 1);
    EXPECT_NE(run.transcript().find(" *** input ended: " + c.kept +
                                    " is kept as it was, not written over ***"),
              std::string::npos)
        << run.transcript();
    EXPECT_EQ(run.read("oak_detail.txt"), detail);
    if (c.log_rewritten) {
      EXPECT_NE(run.read("oak_log.txt"), log);
    } else {
      EXPECT_EQ(run.read("oak_log.txt"), log);
    }
    EXPECT_FALSE(run.exists("oak_out.txt")) << "no data set was processed";
  }
}

}  // namespace

namespace {

// A file of a list case: its text, or (with `link`) a link to that target: symbolic, or (with
// `hard`) a hard link to the file of that name.
struct ListedFile {
  std::string name;
  std::string text;
  bool link = false;
  bool hard = false;
};

// A list whose data sets would write a file that the run reads or another data set writes is
// refused at its prompt, naming the later line, and nothing is written; the lists that share on
// purpose run. Files are told apart by place: "./name", an absolute path, a folder link and a
// dangling link reach the file they name. A data set's log and batch detail file are files it
// writes whatever the mode; a data file is only read, so one data file listed under two names runs
// unless the two names would write one file.
TEST(KalderStartUp, AListWhoseFilesWouldBeWrittenOverIsRefused) {
  struct Case {
    std::string what;
    std::vector<ListedFile> files;
    std::string list_name;     // "" for the names typed into a new list
    std::string list;          // "@" stands for the run's folder
    std::string refusal;       // "" for a run that must go through
    std::string answers = "";  // after the list; "" for a list refused at its prompt
    // The data sets of a run that goes through, by their prefixes.
    std::vector<std::string> data_sets = {"oak"};
  };
  const std::string copy = ": copy it under another name to read it ***";
  const std::string oak = e2e::oakhill_file();
  const std::string oak_log = e2e::log_file("oak.txt", {});
  // Two data sets whose log files are links to one log.
  const std::vector<ListedFile> shared_log = {{"oak.txt", oak},
                                              {"elm.txt", oak},
                                              {"site_log.txt", oak_log},
                                              {"oak_log.txt", "site_log.txt", true},
                                              {"elm_log.txt", "site_log.txt", true}};
  // One data file under two names, each with its own log: two option sets on one data file.
  auto two_names = [&](bool hard) {
    return std::vector<ListedFile>{{"oak.rwl", oak},
                                   {"neg.txt", "oak.rwl", true, hard},
                                   {"spl.txt", "oak.rwl", true, hard},
                                   {"neg_log.txt", e2e::log_file("neg.txt", {{4, "1 0 0"}})},
                                   {"spl_log.txt", e2e::log_file("spl.txt", {})}};
  };
  const std::vector<Case> cases = {
      {"a lab's file named like the chronology file",
       {{"oak.txt", "oak"}, {"oak_crns.txt", "a lab's widths"}},
       "files.txt",
       "oak.txt\noak_crns.txt\n",
       " *** line 2 of files.txt: oak_crns.txt would be written over as the chronology file of "
       "oak.txt (line 1)" +
           copy},
      {"the same, read first",
       {{"oak.txt", "oak"}, {"oak_crns.txt", "a lab's widths"}},
       "files.txt",
       "oak_crns.txt\noak.txt\n",
       " *** line 2 of files.txt: oak.txt would write its chronology file over oak_crns.txt "
       "(line 1)" +
           copy},
      {"an earlier run's saved series beside its data file",
       {{"oak.txt", "oak"}, {"oak_raw.txt", "saved raw series"}},
       "files.txt",
       "oak.txt\noak_raw.txt\n",
       " *** line 2 of files.txt: oak_raw.txt would be written over as the raw series file of "
       "oak.txt (line 1)" +
           copy},
      {"a list named like a general output file",
       {{"a.txt", "a"}, {"b.txt", "b"}},
       "a_out.txt",
       "a.txt\nb.txt\n",
       " *** line 1 of a_out.txt: a.txt would write its general output file over a_out.txt, the "
       "list of data files" +
           copy},
      {"two data files with one prefix",
       {{"a.txt", "a"}, {"a", "a"}},
       "files.txt",
       "a.txt\na\n",
       " *** line 2 of files.txt: a would write its general output file a_out.txt, which is the "
       "general output file of a.txt (line 1) too: give one of the data files another name ***"},
      // A data set's log and batch detail file are taken as files it writes, whatever the mode
      // asked after the list.
      {"a lab's file named like the batch detail file",
       {{"oak.txt", "oak"}, {"oak_detail.txt", "a lab's widths"}},
       "files.txt",
       "oak.txt\noak_detail.txt\n",
       " *** line 2 of files.txt: oak_detail.txt would be written over as the batch detail file "
       "of oak.txt (line 1)" +
           copy},
      {"the same, read first",
       {{"oak.txt", "oak"}, {"oak_detail.txt", "a lab's widths"}},
       "files.txt",
       "oak_detail.txt\noak.txt\n",
       " *** line 2 of files.txt: oak.txt would write its batch detail file over oak_detail.txt "
       "(line 1)" +
           copy},
      {"a lab's file named like the log file",
       {{"oak.txt", "oak"}, {"oak_log.txt", "a lab's widths"}},
       "files.txt",
       "oak.txt\noak_log.txt\n",
       " *** line 2 of files.txt: oak_log.txt would be written over as the log file of oak.txt "
       "(line 1)" +
           copy},
      {"the same, read first",
       {{"oak.txt", "oak"}, {"oak_log.txt", "a lab's widths"}},
       "files.txt",
       "oak_log.txt\noak.txt\n",
       " *** line 2 of files.txt: oak.txt would write its log file over oak_log.txt (line 1)" +
           copy},
      {"a lab's file named like the batch detail file, typed into a new list",
       {{"oak.txt", "oak"}, {"oak_detail.txt", "a lab's widths"}},
       "",
       "oak.txt\noak_detail.txt\n",
       " *** oak_detail.txt would be written over as the batch detail file of oak.txt (line 1)" +
           copy,
       "\ntitle\nn\n0\nn\n"},
      {"a data file and a link to it that share the prefix",
       {{"oak.txt", "oak"}, {"oak", "oak.txt", true}},
       "files.txt",
       "oak.txt\noak\n",
       " *** line 2 of files.txt: oak is listed at line 1 too: its files would be written twice "
       "***"},
      {"a data file listed twice",
       {{"ex1.txt", "ex1"}, {"b.txt", "b"}},
       "files.txt",
       "ex1.txt\nb.txt\n./ex1.txt\n",
       " *** line 3 of files.txt: ./ex1.txt is listed at line 1 too: its files would be written "
       "twice ***"},
      {"a shared batch detail file",
       {{"a.txt", "a"},
        {"b.txt", "b"},
        {"a_detail.txt", "a's settings"},
        {"b_detail.txt", "a_detail.txt", true}},
       "files.txt",
       "a.txt\nb.txt\n",
       " *** line 2 of files.txt: b.txt would write its batch detail file over the batch detail "
       "file a_detail.txt of a.txt (line 1)" +
           copy},
      {"a run-wide file by ./",
       {{"ex1.txt", "ex1"}, {"crns.txt", "crns"}},
       "files.txt",
       "ex1.txt\n./crns.txt\n",
       " *** line 2 of files.txt: ./crns.txt would save its raw series as ./crns_raw.txt, the "
       "run's file crns_raw.txt" +
           copy},
      {"a run-wide file by an absolute path",
       {{"crns.txt", "crns"}},
       "files.txt",
       "@/crns.txt\n",
       " *** line 1 of files.txt: @/crns.txt would save its raw series as @/crns_raw.txt, the "
       "run's file crns_raw.txt" +
           copy},
      {"a run-wide file through a link to the folder",
       {{"crns.txt", "crns"}, {"here", ".", true}},
       "files.txt",
       "here/crns.txt\n",
       " *** line 1 of files.txt: here/crns.txt would save its raw series as here/crns_raw.txt, "
       "the run's file crns_raw.txt" +
           copy},
      {"a dangling link to a run-wide file",
       {{"x.txt", "x"}, {"x_raw.txt", "crns_raw.txt", true}},
       "files.txt",
       "x.txt\n",
       " *** line 1 of files.txt: x.txt would save its raw series as x_raw.txt, the run's file "
       "crns_raw.txt" +
           copy},
      {"a shared log written once per data set", shared_log, "files.txt", "oak.txt\nelm.txt\n",
       " *** line 2 of files.txt: the log file elm_log.txt of elm.txt is the log file of oak.txt "
       "(line 1) too: answer y to write the same commands for all runs into it ***",
       "title\nn\nn\n/\n"},
      // The runs that go through: a data set's own log and batch detail files, read and written
      // back (each run is made twice, the second with the files of the first on the disk); one
      // log shared on purpose in batch mode or with the same commands for all runs.
      {"a data set's own log and batch detail file",
       {{"oak.txt", oak}, {"oak_log.txt", oak_log}},
       "files.txt",
       "oak.txt\n",
       "",
       "batch run\ny\n"},
      {"a log shared in batch mode", shared_log, "files.txt", "oak.txt\nelm.txt\n", "",
       "batch run\ny\n"},
      {"a log shared with the same commands for all runs", shared_log, "files.txt",
       "oak.txt\nelm.txt\n", "", "title\nn\ny\n\n\n"},
      // A data file is only read: two names of it, each writing its own files, run.
      {"one data file under two names by symbolic links",
       two_names(false),
       "files.txt",
       "neg.txt\nspl.txt\n",
       "",
       "batch run\ny\n",
       {"neg", "spl"}},
      {"one data file under two names by hard links",
       two_names(true),
       "files.txt",
       "neg.txt\nspl.txt\n",
       "",
       "batch run\ny\n",
       {"neg", "spl"}},
  };
  // A list refused at its prompt is refused before the mode is asked: it is given with the input
  // ending there, and with the answers of a batch run and of an interactive run after it.
  const std::vector<std::string> modes = {"", "batch run\ny\n", "title\nn\ny\n\n\n"};
  auto in_folder = [](std::string text, const std::string& folder) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
      text.replace(at, 1, folder);
      at += folder.size();
    }
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool at_list = !c.refusal.empty() && c.answers.empty();
    const bool typed = c.list_name.empty();
    for (const std::string& answers : at_list ? modes : std::vector<std::string>{c.answers}) {
      SCOPED_TRACE(answers);
      e2e::Run run("list_places");
      for (const ListedFile& f : c.files) {
        if (f.hard) {
          std::filesystem::create_hard_link(run.path() / f.text, run.path() / f.name);
        } else if (f.link) {
          std::filesystem::create_symlink(f.text, run.path() / f.name);
        } else {
          run.write(f.name, f.text);
        }
      }
      const std::string list = in_folder(c.list, run.path().string());
      if (!typed) run.write(c.list_name, list);
      const std::string input =
          typed ? "\n\n" + list + answers : "\n" + c.list_name + "\n" + answers;
      const std::set<std::string> before = run.files();
      const int status = run.run(DENDRO_KALDER_BIN, input);
      // The files stay as they were (a log file of a run that goes through aside: an interactive
      // run writes it).
      for (const ListedFile& f : c.files) {
        if (!f.link && (!c.refusal.empty() || !f.name.ends_with("_log.txt"))) {
          EXPECT_EQ(run.read(f.name), f.text) << f.name;
        }
      }
      if (c.refusal.empty()) {
        EXPECT_EQ(status, 0) << run.transcript();
        EXPECT_EQ(run.transcript().find(" *** line "), std::string::npos) << run.transcript();
        std::vector<std::string> details;
        for (const std::string& prefix : c.data_sets) {
          EXPECT_TRUE(run.exists(prefix + "_crns.txt")) << prefix;
          ASSERT_TRUE(run.exists(prefix + "_detail.txt")) << prefix;
          details.push_back(run.read(prefix + "_detail.txt"));
        }
        // Run again: the data sets' own log and batch detail files now stand on the disk, and
        // are read and written back.
        EXPECT_EQ(run.run(DENDRO_KALDER_BIN, input), 0) << run.transcript();
        EXPECT_EQ(run.transcript().find(" *** line "), std::string::npos) << run.transcript();
        for (size_t k = 0; k < c.data_sets.size(); ++k) {
          EXPECT_EQ(run.read(c.data_sets[k] + "_detail.txt"), details[k]) << c.data_sets[k];
        }
        continue;
      }
      EXPECT_EQ(e2e::count_of(run.transcript(), in_folder(c.refusal, run.path().string()) + "\n"),
                1)
          << run.transcript();
      if (typed) {
        // The refused name is asked for again; the list holds the names accepted.
        EXPECT_EQ(status, 0) << run.transcript();
        EXPECT_EQ(run.read("kalder_files.txt"), "oak.txt" + std::string(53, ' ') + "\n");
        continue;
      }
      EXPECT_EQ(run.read(c.list_name), list);
      if (at_list) {
        EXPECT_NE(status, 0);
        EXPECT_EQ(run.transcript().find(" run in batch mode"), std::string::npos);
        EXPECT_EQ(run.files(), before) << "nothing is written";
      }
    }
  }
}

}  // namespace

namespace {

// When kalder_files.txt cannot be made for the names to be typed, the list prompt says why each
// time it asks again, and the end of the input there ends the run.
TEST(KalderStartUp, ATypedListThatCannotBeMadeIsSaidEachTime) {
  struct Case {
    std::string what;
    bool folder;  // a folder of that name; else a link into a folder that does not exist
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"a folder of that name", true, ": a directory is in the way"},
      {"a link into a missing folder", false, ": No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run run("typed_list_not_made");
    if (c.folder) {
      std::filesystem::create_directory(run.path() / "kalder_files.txt");
    } else {
      std::filesystem::create_symlink("missing/names.txt", run.path() / "kalder_files.txt");
    }
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, "\n\n\n"), 1);
    const std::string said = "\n *** cannot create the file kalder_files.txt" + c.reason + " ***\n";
    EXPECT_EQ(e2e::count_of(run.transcript(), said), 2) << run.transcript();
    EXPECT_EQ(e2e::count_of(run.transcript(), " open the file listing the data file names"), 3);
    EXPECT_NE(run.transcript().find("==> \n *** input ended: no file of data file names ***\n",
                                    run.transcript().rfind(said)),
              std::string::npos)
        << run.transcript();
  }
}

}  // namespace

namespace {

// The input ends where the list of data file names is asked for, the first time or again after a
// list not found or refused: the run stops before kalder_files.txt is touched, and the list an
// earlier run typed in stays. It ends where a name typed into a new list is asked for again after
// a refused one: the run stops, the new list holding the names accepted before it (no list without
// one).
TEST(KalderStartUp, EndOfInputWhereTheListOrATypedNameIsAskedForAgainStops) {
  struct Case {
    std::string what;
    std::string answers;
    std::string said;                       // the prompt's end and the stop's message
    std::optional<std::string> typed_list;  // kalder_files.txt after the run, when there
  };
  const std::string earlier = "elm.txt" + std::string(53, ' ') + "\n";
  const std::string no_list = "==> \n *** input ended: no file of data file names ***\n";
  const std::string no_name = ": \n *** input ended without an admissible answer ***\n";
  const std::vector<Case> cases = {
      {"the list prompt", "\n", no_list, earlier},
      {"a list not found", "\nmissing.txt\n", no_list, earlier},
      {"a list refused", "\nnames.txt\n", no_list, earlier},
      {"a typed name refused", "\n\noak.txt\ncrns_std.txt\n", "file name # 2" + no_name,
       "oak.txt" + std::string(53, ' ') + "\n"},
      {"the first typed name refused", "\n\ncrns_std.txt\n", "file name # 1" + no_name,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::Run run("list_input_end");
    run.write("kalder_files.txt", earlier);
    run.write("names.txt", "oak.txt\ncrns_std.txt\n");
    EXPECT_EQ(run.run(DENDRO_KALDER_BIN, c.answers), 1);
    EXPECT_NE(run.transcript().find(c.said), std::string::npos) << run.transcript();
    EXPECT_EQ(run.transcript().find(" okay, enter your overall run title:"), std::string::npos);
    EXPECT_EQ(run.exists("kalder_files.txt"), c.typed_list.has_value());
    if (c.typed_list) {
      EXPECT_EQ(run.read("kalder_files.txt"), *c.typed_list);
    }
  }
}

}  // namespace
