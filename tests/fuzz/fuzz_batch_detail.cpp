// kalder's batch detail file reader: the per-series rows read into the series table at set-up.
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "fuzz_support.hpp"
#include "kalder/batch_detail.hpp"
#include "kalder/run_state.hpp"
#include "toolkit/blocks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enter_folder();
  fuzz::write_file("site_detail.txt", fuzz::text_of(data, size));
  fuzz::run("", [] {
    // The option blocks afresh, and the series table and identifiers, whose rows give the
    // defaults of a row in error; the series values (30 MB) are not read and not cleared. The
    // table and the identifiers are cleared by whole blocks: a loop over every element would be
    // traced by the fuzzer's instrumentation, element by element.
    toolkit::icommands.reset();
    toolkit::commands.reset();
    toolkit::logunits.reset();
    runtime::Mat<int>& table = toolkit::tsi1.series_table;
    std::fill(table.data(), table.data() + table.rows() * table.cols(), 0);
    std::vector<runtime::Text<8>>& ids = toolkit::tsi1.series_id_store;
    static_assert(sizeof(runtime::Text<8>) == 8 && std::is_trivially_copyable_v<runtime::Text<8>>);
    std::memset(static_cast<void*>(ids.data()), ' ', sizeof(runtime::Text<8>) * ids.size());
    toolkit::commands.file_prefix().assign("site.txt");
    if (runtime::open_unit(toolkit::unit::kGeneralOutput, "general.txt",
                           runtime::FileStatus::replace) != 0) {
      return;
    }
    static kalder::RunState run_state;
    run_state.prefix_length = 4;
    kalder::read_batch_detail(run_state);
  });
  return 0;
}
