// The plots of the analyses: the chronology spectra, the eigenvalues against the broken stick,
// and the loadings and scores of principal components and varimax factors, four to a page.
#pragma once

#include <string_view>

#include "runtime/array.hpp"

namespace graphics {

// The spectra of three chronologies over frequency. spectra_table (ld rows by ncols): column 1
// the nfreq frequencies, columns 2 to 4 the estimates; log_scale_flag not 0 draws the common
// logarithm of the power. The second argument is not read.
void plt6(int ld, int unused, int ncols, int nfreq, runtime::Span1<const float> spectra_table,
          int log_scale_flag, std::string_view curve_label1, std::string_view curve_label2,
          std::string_view curve_label3);

// The n eigenvalues with their standard-error bars against the broken-stick values; data_kind
// (1 raw, 2 transformed, 3 detrended, 4 residual) chooses the title. Arguments 4 and 5 are not
// read.
void bsplt(int n, runtime::Span1<const float> broken_stick, runtime::Span1<const float> eigenvalues,
           int unused1, int unused2, int data_kind, runtime::Span1<const float> standard_errors);

// The loadings of nser series on up to four components (columns of pc_loadings, ld rows) as bar
// charts. more_plots is set to 0 by the answer "no more plots". Argument 3 is not read.
void loads1(runtime::Span1<const float> pc_loadings, int nser, int components_on_page,
            std::string_view file_prefix, std::string_view pc_title, int& more_plots, int ld,
            int data_kind, runtime::Span1<const float> pc_percent, int analysis_code,
            runtime::Span1<const int> pc_number, int kept_components);

// The scores of up to four components over the years common_period(1)..common_period(2)
// (columns of pc_scores, ld rows), with their means. Arguments 3 and 8 are not read.
void scores1(runtime::Span1<const float> pc_scores, runtime::Span1<const int> common_period,
             int components_on_page, std::string_view file_prefix, std::string_view pc_title,
             int& more_plots, int ld, int unused, runtime::Span1<const float> pc_percent,
             int data_kind, int analysis_code, runtime::Span1<const int> pc_number,
             int kept_components);

}  // namespace graphics
