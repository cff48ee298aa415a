// The files one data set of kalder writes, each named from its data file name. Every writer takes
// its file's name from here, and so does the check of a list of data files: what a data set can
// write, under any of its options, is known before the first data set is read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

// How a file's name is built from the data file name.
enum class FileNaming {
  prefix,      // the data file name less a final lower-case ".txt"
  whole_name,  // the data file name up to its last non-blank character
  squeezed,    // as prefix, every blank of the file's own name squeezed out
};

struct DataSetFile {
  std::string_view suffix;
  // What the file is to the data set, without an article ("chronology file").
  std::string_view what;
  // What a saved series file holds ("raw series"); empty for other files.
  std::string_view holds = "";
  FileNaming naming = FileNaming::prefix;
};

namespace files {
inline constexpr DataSetFile general_output{"_out.txt", "general output file"};
inline constexpr DataSetFile tab_table{"_tabs.txt", "tab-delimited chronology file"};
inline constexpr DataSetFile chronology{"_crns.txt", "chronology file"};
inline constexpr DataSetFile errors{"_errs.txt", "chronology error file"};
inline constexpr DataSetFile log{"_log.txt", "log file"};
inline constexpr DataSetFile detail{"_detail.txt", "batch detail file"};
inline constexpr DataSetFile raw_series{"_raw.txt", "raw series file", "raw series"};
inline constexpr DataSetFile gap_series{"_gap.txt", "gap-filled series file", "gap-filled series"};
inline constexpr DataSetFile transformed_series{"_trn.txt", "transformed series file",
                                                "transformed series"};
inline constexpr DataSetFile first_indices{"_ind1.txt", "first index series file",
                                           "first index series"};
inline constexpr DataSetFile second_indices{"_ind2.txt", "second index series file",
                                            "second index series"};
inline constexpr DataSetFile rcs_second_indices{"_rcs_ind2.txt", "regional curve index series file",
                                                "regional curve index series"};
inline constexpr DataSetFile residual_series{"_res.txt", "residual series file", "residual series"};
inline constexpr DataSetFile endogenous_outliers{"_endo_outs.txt", "endogenous outlier series file",
                                                 "endogenous outlier series"};
inline constexpr DataSetFile outlier_corrected{"_no_outliers.txt", "outlier-corrected series file",
                                               "outlier-corrected series"};
inline constexpr DataSetFile first_curves{"_crv1.txt", "first growth curve file",
                                          "first growth curves"};
inline constexpr DataSetFile second_curves{"_crv2.txt", "second growth curve file",
                                           "second growth curves"};
inline constexpr DataSetFile rcs_aligned{"_rcs_raw.txt", "regional curve aligned series file",
                                         "age-aligned series"};
inline constexpr DataSetFile rcs_indices{"_rcs_ind1.txt", "regional curve age index file",
                                         "regional curve indices", FileNaming::whole_name};
inline constexpr DataSetFile rcs_bootstrap{"_rcs_95%cl.txt", "regional curve bootstrap file", "",
                                           FileNaming::whole_name};
inline constexpr DataSetFile spectra{"_spectra.txt", "spectra file", "", FileNaming::squeezed};
}  // namespace files

// The file of a data set named from its data file name (blanks after it are not part of it).
std::string file_of(std::string_view data_file_name, const DataSetFile& file);

// The suffix of a file named by a kind and a stage ("_raw_rbar.txt", "_std_95%cl.txt",
// "_pcloads_det.txt"): the running rbar files, the bootstrap files, the robust weights files and
// the principal component files.
std::string running_rbar_suffix(std::string_view stage);
std::string bootstrap_suffix(std::string_view kind);
std::string weights_suffix(std::string_view kind);
std::string components_suffix(std::string_view table, std::string_view stage);

// Every file a data set can write, under any options, each once.
const std::vector<DataSetFile>& every_data_set_file();

}  // namespace toolkit
