/*
 * Builds the names of a data set's output files from its data file name and lists every file a
 * data set can write. file_of picks the naming rule a DataSetFile carries, and the suffix helpers
 * compose suffixes from a kind and a stage. every_data_set_file builds its list on the first call:
 * the fixed files, then one entry per kind for each kind table and one per table-and-stage pair
 * for the component files, in table order. The generated suffixes and descriptions are kept in a
 * static deque so their string_views outlive the call.
 */
#include "toolkit/data_set_files.hpp"

#include <deque>

#include "runtime/text.hpp"
#include "toolkit/text_routines.hpp"

namespace toolkit {

namespace {

// The stages and kinds of the files named by a kind, each with the words that say it.
struct Named {
  // code goes into the suffix; words begins the description.
  std::string_view code;
  std::string_view words;
};
constexpr Named kRbarStages[] = {
    {"raw", "raw"}, {"trn", "transformed"}, {"ind", "index"}, {"res", "residual"}};
constexpr Named kBootstrapKinds[] = {
    {"raw", "raw"}, {"std", "standard"}, {"res", "residual"}, {"kal", "kal"}};
constexpr Named kWeightKinds[] = {
    {"raw", "raw"}, {"ind", "index"}, {"res", "residual"}, {"rcs", "regional curve"}};
constexpr Named kComponentTables[] = {{"vfloads", "varimax loadings"},
                                      {"vfscores", "varimax scores"},
                                      {"pcloads", "principal component loadings"},
                                      {"pcscores", "principal component scores"}};
constexpr Named kComponentStages[] = {
    {"raw", "raw"}, {"trn", "transformed"}, {"det", "index"}, {"res", "residual"}};

std::vector<DataSetFile> make_every_file() {
  // The texts of the files named by a kind live as long as the list.
  static std::deque<std::string> texts;
  auto kept = [](std::string text) -> std::string_view {
    return texts.emplace_back(std::move(text));
  };
  // The 21 fixed files come first; the loops below add 4 running rbar, 4 bootstrap, 4 robust
  // weights and 16 component files, 49 entries in all.
  std::vector<DataSetFile> every = {files::general_output,
                                    files::tab_table,
                                    files::chronology,
                                    files::errors,
                                    files::log,
                                    files::detail,
                                    files::raw_series,
                                    files::gap_series,
                                    files::transformed_series,
                                    files::first_indices,
                                    files::second_indices,
                                    files::rcs_second_indices,
                                    files::residual_series,
                                    files::endogenous_outliers,
                                    files::outlier_corrected,
                                    files::first_curves,
                                    files::second_curves,
                                    files::rcs_aligned,
                                    files::rcs_indices,
                                    files::rcs_bootstrap,
                                    files::spectra};
  for (const Named& stage : kRbarStages) {
    // Two-member entries take the defaults: holds is empty and naming is prefix.
    every.push_back({kept(running_rbar_suffix(stage.code)),
                     kept(std::string(stage.words) + " running rbar file")});
  }
  for (const Named& kind : kBootstrapKinds) {
    every.push_back(
        {kept(bootstrap_suffix(kind.code)), kept(std::string(kind.words) + " bootstrap file")});
  }
  for (const Named& kind : kWeightKinds) {
    every.push_back(
        {kept(weights_suffix(kind.code)), kept(std::string(kind.words) + " robust weights file")});
  }
  for (const Named& table : kComponentTables) {
    for (const Named& stage : kComponentStages) {
      // Example: table pcloads and stage det give "_pcloads_det.txt", described as "index
      // principal component loadings file".
      every.push_back({kept(components_suffix(table.code, stage.code)),
                       kept(std::string(stage.words) + " " + std::string(table.words) + " file")});
    }
  }
  return every;
}

}  // namespace

std::string file_of(std::string_view data_file_name, const DataSetFile& file) {
  switch (file.naming) {
    case FileNaming::whole_name:
      return runtime::file_name(data_file_name, file.suffix);
    case FileNaming::squeezed: {
      std::string name = runtime::file_name(kalder_file_prefix(data_file_name), file.suffix);
      // Blanks leave the file's own name only: the folder it goes to is the data file's, as typed.
      const size_t slash = name.rfind('/');
      const size_t own = slash == std::string::npos ? 0 : slash + 1;
      // Only the part after the last slash is passed to stringclean, with its own length, so the
      // folder part is left as it was.
      stringclean(runtime::TextRef(name.data() + own, static_cast<int>(name.size() - own)),
                  static_cast<int>(name.size() - own));
      return runtime::trim_right(name);
    }
    case FileNaming::prefix:
      break;
  }
  // Reached by prefix naming, and by any value the switch does not return on.
  return kalder_file_prefix(data_file_name) + std::string(file.suffix);
}

std::string running_rbar_suffix(std::string_view stage) {
  return "_" + std::string(stage) + "_rbar.txt";
}

std::string bootstrap_suffix(std::string_view kind) {
  return "_" + std::string(kind) + "_95%cl.txt";
}

std::string weights_suffix(std::string_view kind) { return "_" + std::string(kind) + "_wgts.txt"; }

std::string components_suffix(std::string_view table, std::string_view stage) {
  return "_" + std::string(table) + "_" + std::string(stage) + ".txt";
}

const std::vector<DataSetFile>& every_data_set_file() {
  // Built on the first call; every later call returns the same list.
  static const std::vector<DataSetFile> every = make_every_file();
  return every;
}

}  // namespace toolkit
