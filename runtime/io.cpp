#include "runtime/io.hpp"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

#include "runtime/console.hpp"

namespace runtime {

namespace {

struct Unit {
  std::string name;  // empty for a scratch unit
  std::vector<std::string> records;
  size_t position = 0;  // index of the next record to read or write
  std::string pending;  // a record left open by a write without end of record
  bool has_pending = false;
  bool dirty = false;
};

struct UnitTable {
  std::mutex lock;
  std::map<int, Unit> units;
};

UnitTable& table() {
  static UnitTable t;
  return t;
}

bool load_records(const std::string& name, std::vector<std::string>& records) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    records.push_back(line);
  }
  return true;
}

bool store_records(const Unit& unit) {
  std::ofstream out(unit.name, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (const std::string& record : unit.records) out << record << '\n';
  return static_cast<bool>(out);
}

void end_pending(Unit& unit) {
  if (!unit.has_pending) return;
  unit.records.resize(unit.position);
  unit.records.push_back(unit.pending);
  unit.position = unit.records.size();
  unit.pending.clear();
  unit.has_pending = false;
  unit.dirty = true;
}

void finish(Unit& unit, CloseStatus how) {
  end_pending(unit);
  if (unit.name.empty()) return;
  if (how == CloseStatus::remove) {
    std::error_code ignored;
    std::filesystem::remove(unit.name, ignored);
  } else if (unit.dirty) {
    store_records(unit);
  }
}

// Reads through the unit's records (or the console for unit 5).
std::function<bool(std::string&)> record_source(int unit) {
  return [unit](std::string& record) { return read_record(unit, record) == IoStatus::ok; };
}

}  // namespace

int open_unit(int unit, std::string_view name, FileStatus status, bool append) {
  if (unit == kConsoleIn || unit == kConsoleOut) return 1;
  close_unit(unit, CloseStatus::keep);
  Unit u;
  std::string file(name);
  if (status != FileStatus::scratch) {
    while (!file.empty() && file.back() == ' ') file.pop_back();
    if (file.empty()) return 2;
    std::error_code ec;
    bool exists = std::filesystem::exists(file, ec);
    if (exists && std::filesystem::is_directory(file, ec)) return 3;
    switch (status) {
      case FileStatus::old_file:
        if (!exists || !load_records(file, u.records)) return 4;
        break;
      case FileStatus::new_file:
        if (exists) return 5;
        [[fallthrough]];
      case FileStatus::replace: {
        std::ofstream create(file, std::ios::binary | std::ios::trunc);
        if (!create) return 6;
        break;
      }
      case FileStatus::unknown:
        if (exists) {
          if (!load_records(file, u.records)) return 4;
        } else {
          std::ofstream create(file, std::ios::binary | std::ios::trunc);
          if (!create) return 6;
        }
        break;
      case FileStatus::scratch:
        break;
    }
    u.name = file;
  }
  if (append) u.position = u.records.size();
  std::lock_guard<std::mutex> guard(table().lock);
  table().units[unit] = std::move(u);
  return 0;
}

void close_unit(int unit, CloseStatus how) {
  Unit u;
  {
    std::lock_guard<std::mutex> guard(table().lock);
    auto it = table().units.find(unit);
    if (it == table().units.end()) return;
    u = std::move(it->second);
    table().units.erase(it);
  }
  finish(u, u.name.empty() ? CloseStatus::remove : how);
}

void rewind_unit(int unit) {
  std::lock_guard<std::mutex> guard(table().lock);
  auto it = table().units.find(unit);
  if (it == table().units.end()) return;
  end_pending(it->second);
  it->second.position = 0;
}

void backspace_unit(int unit) {
  std::lock_guard<std::mutex> guard(table().lock);
  auto it = table().units.find(unit);
  if (it == table().units.end()) return;
  end_pending(it->second);
  if (it->second.position > 0) --it->second.position;
}

void flush_unit(int unit) {
  std::lock_guard<std::mutex> guard(table().lock);
  auto it = table().units.find(unit);
  if (it == table().units.end() || it->second.name.empty()) return;
  Unit copy = it->second;
  end_pending(copy);
  if (copy.dirty) store_records(copy);
}

bool unit_is_open(int unit) {
  if (unit == kConsoleIn || unit == kConsoleOut) return true;
  std::lock_guard<std::mutex> guard(table().lock);
  return table().units.count(unit) > 0;
}

std::string unit_file_name(int unit) {
  std::lock_guard<std::mutex> guard(table().lock);
  auto it = table().units.find(unit);
  return it == table().units.end() ? std::string() : it->second.name;
}

int unit_record_number(int unit) {
  std::lock_guard<std::mutex> guard(table().lock);
  auto it = table().units.find(unit);
  return it == table().units.end() ? 0 : static_cast<int>(it->second.position);
}

void close_all_units() {
  std::vector<int> open;
  {
    std::lock_guard<std::mutex> guard(table().lock);
    for (const auto& entry : table().units) open.push_back(entry.first);
  }
  for (int unit : open) close_unit(unit, CloseStatus::keep);
}

bool file_exists(std::string_view name) {
  std::string file(name);
  while (!file.empty() && file.back() == ' ') file.pop_back();
  std::error_code ec;
  return !file.empty() && std::filesystem::exists(file, ec);
}

IoStatus read_record(int unit, std::string& record) {
  if (unit == kConsoleIn) {
    record = console::read_line();
    return IoStatus::ok;
  }
  std::lock_guard<std::mutex> guard(table().lock);
  auto it = table().units.find(unit);
  if (it == table().units.end()) return IoStatus::error;
  Unit& u = it->second;
  end_pending(u);
  if (u.position >= u.records.size()) return IoStatus::end;
  record = u.records[u.position++];
  return IoStatus::ok;
}

void write_record(int unit, std::string_view record, bool advance) {
  if (unit == kConsoleOut) {
    if (advance) {
      console::line(record);
    } else {
      console::put(record);
    }
    return;
  }
  std::lock_guard<std::mutex> guard(table().lock);
  auto it = table().units.find(unit);
  if (it == table().units.end()) return;
  Unit& u = it->second;
  u.pending += record;
  u.has_pending = true;
  if (advance) end_pending(u);
}

IoStatus read_items(int unit, const Format& format, const std::vector<InItem>& items) {
  return format_read(format, items, record_source(unit));
}

IoStatus read_list_items(int unit, const std::vector<InItem>& items) {
  return list_read(items, record_source(unit));
}

void write_items(int unit, const Format& format, const std::vector<OutItem>& items) {
  WriteResult result = format_write(format, items);
  for (size_t k = 0; k < result.records.size(); ++k) {
    bool last = k + 1 == result.records.size();
    write_record(unit, result.records[k], !last || result.advance);
  }
}

}  // namespace runtime
