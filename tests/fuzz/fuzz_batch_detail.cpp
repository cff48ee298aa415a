// kalder's batch detail file reader: the per-series rows read into the series table at set-up.
#include "fuzz_support.hpp"
#include "kalder/batch_detail.hpp"
#include "kalder/run_state.hpp"
#include "toolkit/blocks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::enter_folder();
  fuzz::write_file("site_detail.txt", fuzz::text_of(data, size));
  fuzz::run("", [] {
    // The option blocks afresh, and the series table and identifiers, whose rows give the
    // defaults of a row in error; the series values (30 MB) are not read and not cleared.
    toolkit::icommands.reset();
    toolkit::commands.reset();
    toolkit::logunits.reset();
    toolkit::tsi1.series_table.fill(0);
    for (runtime::Text<8>& id : toolkit::tsi1.series_id_store) id = "";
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
