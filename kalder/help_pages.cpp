/*
 * Writes the driver's help text to the console. info shows one of three start-up pages chosen by
 * number, and helpm shows the page for one prompt topic. Both hand fixed lists of lines to
 * page_lines, which indents each line of text by one space and turns each empty entry into an
 * empty line. No state is kept between calls, and the output depends only on the number passed in.
 * Page 2 of info is the only place that waits at the console partway through a page.
 */
#include "kalder/help_pages.hpp"

#include <initializer_list>
#include <string_view>

#include "runtime/console.hpp"

namespace kalder {

namespace {

// Writes page lines, each after one blank; an empty entry is an empty line.
void page_lines(std::initializer_list<std::string_view> lines) {
  // Lines are written in list order, so the order of the entries is the order on screen.
  for (std::string_view text : lines) {
    // An empty entry gives a truly empty console line, not one holding a lone margin space.
    if (text.empty()) {
      runtime::console::line();
    } else {
      // The leading space is a one-column margin: for example, "got all that?" appears as " got
      // all that?".
      runtime::console::line(std::string(" ") + std::string(text));
    }
  }
}

}  // namespace

// Only 2 and 3 have their own branches. Any other value, such as 0, 1 or 7, falls to the final
// else and shows the welcome page.
void info(int page) {
  // Every page starts with one blank line that separates it from the output before it. This line
  // is written once here, ahead of the branch, so no page list repeats it.
  runtime::console::line();
  // Page 2 describes the output files named after the data file. Its first list ends with an empty
  // entry, so a blank line comes just before the pause.
  if (page == 2) {
    page_lines({
        "the output files of kalder are all labelled with",
        "prefixes taken from the data file names, so that",
        "they are unique. for a data file named myfile the",
        "standard output files are:",
        "",
        "  myfile_out    -- the general output file",
        "  myfile_crns   -- chronologies in decadal format",
        "  myfile_tabs   -- column tab-delimited chronologies",
        "  myfile_log    -- log file of interactive commands",
        "  myfile_detail -- batch details for series",
        "in addition, generic files named crns.raw, crns.std,",
        "crns.res, crns.kal and crns.rcs (the last only with",
        "regional curve standardization) keep the",
        "chronologies sorted by kind. this is convenient",
        "when many data sets are processed in sequence.",
        "the myfile_tabs file also contains the sample size,",
        "mean tree age and mean segment length series and,",
        "if done, the negative and positive autoregressive",
        "outliers as absolute numbers and as relative",
        "frequencies.",
        "all of these files are plain text and can be read",
        "by any editor or spreadsheet program.",
        "",
    });
    // The pause splits page 2 so that its first half can be read before the second half, with the
    // rbar and single-series file lists, follows it.
    runtime::console::pause(" ");
    // The second half continues with no blank line of its own, because the pause has already ended
    // the first half.
    page_lines({
        "when the running rbar option is used and single",
        "series are saved, these files are made as well:",
        "",
        "  myfile_raw_rbar -- for raw data series",
        "  myfile_ind_rbar -- for standard indices",
        "  myfile_res_rbar -- for ar modeled residuals",
        "",
        "when single series are saved, these files are made:",
        "",
        "  myfile_raw  -- original raw series",
        "  myfile_trn  -- transformed series (if done)",
        "  myfile_ind  -- tree-ring indices",
        "  myfile_crv1 -- 1st growth trend values",
        "  myfile_crv2 -- 2nd growth trend values (if done)",
        "  myfile_res  -- ar modeled residuals",
        "",
        "none of the _res files is saved when no ar",
        "modelling is done.",
        "got all that?",
        "if not, well ...",
    });
  } else if (page == 3) {
    // Page 3 explains the log file and batch detail file of interactive runs. Like the welcome
    // page, it has no trailing empty entry, so no blank line follows its text.
    page_lines({
        "running kalder in interactive mode produces a log",
        "file and a batch detail file for each data set.",
        "the log file lists the control parameters that",
        "apply to all series of the data set; the batch",
        "detail file lists those applied to each series.",
        "made in interactive mode, the batch detail",
        "parameters reflect the log file exactly.",
        "the program can then be run again in batch mode",
        "with these files, as they are or edited.",
        "editing the batch detail file lets you customise",
        "the processing of single series, or remove series",
        "from the analysis altogether.",
        "in batch mode the batch detail parameters override",
        "some controls of the log file, such as the data",
        "transformation and the detrending option.",
        "keep this in mind when you edit either file for a",
        "new batch run.",
        "the log file is named myfile_log and the batch",
        "detail file myfile_detail, after the data file,",
        "so keep them beside the data file.",
    });
  } else {
    // This is the welcome page, reached for any page number other than 2 or 3.
    page_lines({
        "***************** welcome to kalder *****************",
        "kalder needs a file that lists the names of the",
        "tree-ring data files that you want to process.",
        "such a file lets kalder process many data sets",
        "one after the other without an operator.",
        "if you have not made that file beforehand, just",
        "hit return at the next prompt for the file name",
        "and type the data file names in.",
        "capeche?",
    });
  }
}

// Each handled case writes its own leading blank line, so a topic with no case writes nothing at
// all, not even a blank line.
void helpm(int topic) {
  switch (topic) {
    // Topic 2 explains the file of data file names and the stored list typed in at this prompt.
    case 2:
      runtime::console::line();
      page_lines({
          "this may seem like a strange query.",
          "a list of data file names in a file lets the",
          "program go on, after the first data set, to open",
          "the next data set file by itself. so any number",
          "of data sets can be processed one after the",
          "other without an operator.",
          "the file holds one data file name per line.",
          "if you have not made such a file, just hit",
          "return at this prompt and type the names in.",
          "they will be stored in the file kalder_files.txt",
          "for later runs.",
          "b takes you back one question.",
      });
      break;
    case 3:
      runtime::console::line();
      page_lines({
          "you can enter in a general run title here. it",
          "will be applied identically to all data sets.",
      });
      break;
    case 4:
      runtime::console::line();
      page_lines({
          "answering y runs the program in batch mode",
          "instead of interactive mode. this means that you",
          "have run it once in interactive mode to create",
          "log files of batch mode commands. these log files",
          "can run the same data set again with identical",
          "settings, can be used on further data sets, and",
          "can be changed to alter the processing in later",
          "runs. answering n (or hitting return) runs the",
          "program in interactive mode, where the options",
          "are set through the run time menu.",
      });
      break;
    case 5:
      runtime::console::line();
      // Topic 5 is the only topic whose list ends with an empty entry, so it alone leaves a blank
      // line after its text.
      page_lines({
          "answering y (or hitting return) processes any",
          "number of data sets identically with the same",
          "batch commands. answering n reads in a new set",
          "of commands for each data set in the file of",
          "data set names.",
          "",
      });
      break;
    case 6:
      runtime::console::line();
      page_lines({
          "if you only want to create a new set of log files",
          "for editing or posterity, you may stop now without",
          "running the program further.",
      });
      break;
    case 8:
      runtime::console::line();
      // Topic 8 covers the optional pith offset file used when option -2 selects regional curve
      // standardization.
      page_lines({
          "the rcs pith offset file is optional. it gives",
          "the number of years between the pith and the",
          "first year of data of each core series, when",
          "regional curve standardization (option -2)",
          "detrends the series. it is needed to estimate",
          "the rcs curve most precisely. without it a zero",
          "offset is assumed for all series. when it is",
          "available, the pith offsets are saved in the",
          "batch detail file, so that rcs runs in batch",
          "mode use them again.",
          "groovy, huh?",
      });
      break;
    // Topics 1 and 7, and any value outside 2 to 8, reach this case and produce no output.
    default:
      break;
  }
}

}  // namespace kalder
