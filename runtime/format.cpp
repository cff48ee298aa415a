#include "runtime/format.hpp"

#include "runtime/stop.hpp"

namespace runtime {

// The edit-format interpreter is being written; until then every use stops plainly.
Format Format::parse(std::string_view text) {
  throw FormatError("edit formats are not built yet: " + std::string(text));
}
WriteResult format_write(const Format&, const std::vector<OutItem>&) {
  stop(" *** edit formats are not built yet ***", 1);
}
IoStatus format_read(const Format&, const std::vector<InItem>&,
                     const std::function<bool(std::string&)>&) {
  stop(" *** edit formats are not built yet ***", 1);
}
IoStatus list_read(const std::vector<InItem>&, const std::function<bool(std::string&)>&) {
  stop(" *** edit formats are not built yet ***", 1);
}
const Format& cached_format(std::string_view text) {
  static Format f = Format::parse(text);
  return f;
}
IoStatus read_text_items(std::string_view, const Format&, const std::vector<InItem>&) {
  stop(" *** edit formats are not built yet ***", 1);
}
IoStatus read_list_text_items(std::string_view, const std::vector<InItem>&) {
  stop(" *** edit formats are not built yet ***", 1);
}

}  // namespace runtime
