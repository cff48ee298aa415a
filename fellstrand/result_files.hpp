// The result files of a run: every file the program writes apart from the plots the user saves,
// named from the data file name and the settings. The writers take their names from here, and each
// group of names is noted among the files the run writes as soon as the run knows it will write
// them, so that neither a plot saved under a name of the user's choice nor a pith offset file is
// one of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fellstrand {

// A result file and what it is to the run ("the spectra file").
struct ResultFile {
  std::string name;
  std::string what;
};

std::string column_chronology_file_name(std::string_view data_file_name);
std::string tucson_chronology_file_name(std::string_view data_file_name);
std::string spectra_file_name(std::string_view data_file_name);

// The files named by the data file alone: the summary output file, created as the data file is
// accepted, and the chronology and spectra files written at the end of the run.
std::vector<ResultFile> data_set_result_files(std::string_view data_file_name,
                                              std::string_view version);
// The engine's series files that every run writes, named by the index type: the standard and
// signal-free measurements and curves, and the signal-free indices.
std::vector<ResultFile> series_result_files(std::string_view data_file_name, int residuals_flag,
                                            int power_flag);
// The results the curve option decides: the standard indices (not written for option 0) and the
// regional curves file (option -2).
std::vector<ResultFile> curve_result_files(std::string_view data_file_name, int curve_option,
                                           int residuals_flag, int power_flag);
// The running RBAR tables of the standard and the signal-free pass, written when the window is not
// 0.
std::vector<ResultFile> rbar_result_files(std::string_view data_file_name, int curve_option);
// Every result whose name the data file name fixes, under any settings of the run: those above
// for ratios, residuals and power-transformed residuals, every curve option and both RBAR tables.
std::vector<ResultFile> results_named_by(std::string_view data_file_name, std::string_view version);
// What a censored data file is to the run.
inline constexpr std::string_view kCensoredFileWhat = "a censored data file";

// Notes every file of the list among the files the run writes.
void note_results(const std::vector<ResultFile>& files);

// What becomes of a result the user names as a file to read, by what it is to the run (the text
// noted for it): the summary output file was emptied when the run began and a censored data file
// has been written over; any other result is written later.
std::string what_becomes_of(std::string_view what);

}  // namespace fellstrand
