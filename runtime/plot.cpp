#include "runtime/plot.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <plplot.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "runtime/console.hpp"
#include "runtime/text.hpp"

namespace runtime::plot {

namespace {

struct Recorder {
  bool on = false;
  bool forward = true;
  std::vector<Call> calls;
};

Recorder& recorder() {
  static Recorder r;
  return r;
}

// Records the call when recording; says whether it is to reach PLplot.
bool note(const char* name, std::vector<double> numbers = {}, std::vector<std::string> texts = {}) {
  Recorder& r = recorder();
  if (!r.on) return true;
  r.calls.push_back(Call{name, std::move(numbers), std::move(texts)});
  return r.forward;
}

std::vector<double> joined(std::initializer_list<const std::vector<double>*> parts) {
  std::vector<double> all;
  for (const std::vector<double>* part : parts) all.insert(all.end(), part->begin(), part->end());
  return all;
}

PLINT count_of(const std::vector<double>& a, const std::vector<double>& b) {
  return static_cast<PLINT>(std::min(a.size(), b.size()));
}

// A text as PLplot is to print it: trailing blanks dropped and the escape character doubled.
std::string printed(std::string_view text) {
  std::string given = trim_right(text);
  std::string escaped;
  for (char c : given) {
    escaped += c;
    if (c == '#') escaped += '#';
  }
  return escaped;
}

// The decimals with which an axis labels its ticks: those of its step (-1 for no fixed step,
// where PLplot picks the ticks and their labels itself).
struct TickDecimals {
  int x = -1;
  int y = -1;
};

void label_tick(PLINT axis, PLFLT value, char* label, PLINT length, PLPointer data) {
  const TickDecimals* decimals = static_cast<const TickDecimals*>(data);
  int d = axis == PL_X_AXIS ? decimals->x : decimals->y;
  std::snprintf(label, static_cast<size_t>(length), "%s", tick_label(value, d).c_str());
}

// Runs a box or axes call with tick labels that carry the decimals of their steps.
template <class Call>
void with_labels(const std::string& xopt, double xtick, const std::string& yopt, double ytick,
                 bool forward, Call call) {
  TickDecimals decimals;
  std::string x = axis_options(xopt, xtick, decimals.x);
  std::string y = axis_options(yopt, ytick, decimals.y);
  if (!forward) return;
  bool custom = decimals.x >= 0 || decimals.y >= 0;
  if (custom) plslabelfunc(label_tick, &decimals);
  call(x, y);
  if (custom) plslabelfunc(nullptr, nullptr);
}

// The world window last handed to PLplot in this stream (none before the first).
struct Window {
  bool set = false;
  double x_low = 0.0;
  double x_high = 1.0;
  double y_low = 0.0;
  double y_high = 1.0;
};

Window& window() {
  static Window w;
  return w;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// What the device draws in place of an axis that was asked for: said on the console.
void say(const std::string& text) {
  console::line();
  console::line(std::string(13, ' ') + text);
}

// One axis of a window as PLplot is to get it (see the header).
void drawable_limits(double& low, double& high) {
  if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(high - low)) {
    say("axis from " + number(low) + " to " + number(high) +
        " cannot be drawn: it is drawn from 0 to 1");
    low = 0.0;
    high = 1.0;
  } else if (low == high) {
    double widen = std::max(1.0, std::fabs(low) * 1e-6);
    low -= widen;
    high += widen;
  }
}

// The spacing of one axis as PLplot is to get it, said when it is not the one given.
double checked_tick(const std::string& options, double tick, bool x_axis) {
  const Window& w = window();
  if (!w.set || tick == 0.0 || options.find_first_of("lL") != std::string::npos) return tick;
  double low = x_axis ? w.x_low : w.y_low;
  double high = x_axis ? w.x_high : w.y_high;
  double drawn = drawable_tick(tick, low, high);
  if (drawn != tick) {
    say("tick spacing " + number(tick) + " is too small for the " + (x_axis ? "x" : "y") +
        " axis from " + number(low) + " to " + number(high) + ": the plot library chooses it");
  }
  return drawn;
}

// PLplot's own spacing for an axis of width `width` (see the header).
double library_spacing(double width) {
  double t1 = std::log10(width);
  double np = std::floor(t1);
  double fraction = t1 - np;
  double t2 = 2.0;
  if (fraction > 0.7781512503) {
    t2 = 2.0;
  } else if (fraction > 0.4771212549) {
    t2 = 1.0;
  } else if (fraction > 0.1760912591) {
    t2 = 5.0;
    np -= 1.0;
  } else {
    np -= 1.0;
  }
  return std::pow(10.0, np) * t2;
}

}  // namespace

double drawable_tick(double tick, double low, double high) {
  if (!std::isfinite(tick)) return 0.0;
  if (tick == 0.0 || !std::isfinite(low) || !std::isfinite(high)) return tick;
  double margin = (high - low) * 1e-5;
  double width = std::fabs((high + margin) - (low - margin));
  if (!(width > 0.0) || !std::isfinite(width)) return tick;
  // A width at the edge of one of PLplot's classes may fall in the next in its rounding: the
  // larger spacing of the two is the one to pass.
  double spacing = std::max(library_spacing(width), library_spacing(width * (1.0 + 1e-12)));
  if (spacing * 1e-4 > std::fabs(tick)) return 0.0;
  return tick;
}

#ifndef DENDRO_PLPLOT_DATA
#define DENDRO_PLPLOT_DATA "/usr/share/plplot5.15.0"
#endif

std::string data_folder() { return DENDRO_PLPLOT_DATA; }

int decimals_for_step(double step) {
  constexpr int kMost = 6;
  // A step held in single precision is off its decimal value by a few parts in 1e8; a step of up
  // to five significant digits that needs one more decimal leaves a remainder of at least 1e-5
  // of itself. The test is relative to the step, so that it holds for 1e-6 as for 1e6.
  constexpr double kRelativeTolerance = 1e-5;
  double scaled = std::fabs(step);
  for (int d = 0; d < kMost; ++d) {
    if (std::fabs(scaled - std::round(scaled)) <= kRelativeTolerance * scaled) return d;
    scaled *= 10.0;
  }
  return kMost;
}

std::string axis_options(std::string_view options, double step, int& decimals) {
  std::string given(options);
  decimals = -1;
  bool numbers = given.find_first_of("nm") != std::string::npos;
  bool plain = given.find_first_of("lo") == std::string::npos;
  if (!numbers || !plain || !(step > 0.0)) return given;
  decimals = decimals_for_step(step);
  return given + "o";
}

std::string tick_label(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  double unit = std::pow(10.0, -decimals);
  // A value within rounding of zero is zero, not "-0.0".
  if (std::fabs(value) < unit / 2.0) value = 0.0;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

bool device_available(std::string_view device) {
  static std::vector<std::string> names;
  if (names.empty()) {
    constexpr int kMost = 128;
    std::vector<const char*> menus(kMost, nullptr), devices(kMost, nullptr);
    int count = kMost;
    const char** menu_list = menus.data();
    const char** device_list = devices.data();
    plgDevs(&menu_list, &device_list, &count);
    for (int i = 0; i < count && device_list[i] != nullptr; ++i) names.emplace_back(device_list[i]);
  }
  return std::find(names.begin(), names.end(), trim(device)) != names.end();
}

namespace {

// Whether the X display that the environment names can be opened: PLplot's screen device ends
// the process when it cannot open it. The X library is loaded only to ask.
bool display_opens(const std::string& display) {
  static std::string asked;
  static bool opens = false;
  if (display == asked) return opens;
  asked = display;
  opens = false;
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (x11 == nullptr) return opens;
  using Open = void* (*)(const char*);
  using Close = int (*)(void*);
  auto open_display = reinterpret_cast<Open>(dlsym(x11, "XOpenDisplay"));
  auto close_display = reinterpret_cast<Close>(dlsym(x11, "XCloseDisplay"));
  if (open_display != nullptr && close_display != nullptr) {
    if (void* connection = open_display(display.c_str())) {
      close_display(connection);
      opens = true;
    }
  }
  return opens;
}

}  // namespace

std::string screen_device() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return "null";
  return device_available("xwin") && display_opens(display) ? "xwin" : "null";
}

void open_screen() {
  sdev(screen_device());
  init();
}

double drawing_aspect(std::string_view geometry) {
  std::string g = trim(geometry);
  size_t x = g.find('x');
  if (x == std::string::npos) return 0.0;
  double short_side = std::atof(g.substr(0, x).c_str());
  double long_side = std::atof(g.substr(x + 1).c_str());
  if (short_side <= 0.0 || long_side <= 0.0) return 0.0;
  return long_side / short_side;
}

namespace {

// ---- the saved page's layout, in PostScript points ----
// The paper that A4 (595 by 842) and Letter (612 by 792) both hold, upright.
constexpr double kPaperWidth = 595.0;
constexpr double kPaperHeight = 792.0;
// PLplot's PostScript driver lays a page on its side, along the paper's long side. Its page is
// 2700 by 3495 units: an area of that shape keeps the letters' shape. 740 points along the long
// side are 88 % of A4's long side and leave 26 points at either end of Letter.
constexpr double kAreaLong = 740.0;
constexpr double kAreaShort = 572.0;  // 740 * 2700 / 3495, whole
constexpr double kAreaLeft = (kPaperWidth - kAreaShort) / 2.0;
constexpr double kAreaBottom = (kPaperHeight - kAreaLong) / 2.0;

// The driver's "geometry": the area's short side by its long side; its two offsets come in the
// order the driver takes them (the first moves the page along the paper's long side).
std::string page_geometry() {
  char text[64];
  std::snprintf(text, sizeof text, "%.0fx%.0f+%.0f+%.0f", kAreaShort, kAreaLong, kAreaBottom,
                kAreaLeft);
  return text;
}

// The box the drawing takes on the paper, [left, bottom, right, top]: the whole long side of
// the area, and across it the share that the drawing's width-to-height ratio leaves, centred.
std::vector<double> drawing_box(double aspect) {
  double across = aspect > 0.0 ? std::min(kAreaShort, kAreaLong / aspect) : kAreaShort;
  double left = kAreaLeft + (kAreaShort - across) / 2.0;
  return {left, kAreaBottom, left + across, kAreaBottom + kAreaLong};
}

// A file in memory for PLplot's PostScript driver, which goes back to the start of its file to
// fill in the bounding box once the page is done.
struct MemoryFile {
  std::string bytes;
  size_t at = 0;
  bool closed = false;
};

ssize_t memory_write(void* cookie, const char* data, size_t size) {
  MemoryFile& f = *static_cast<MemoryFile*>(cookie);
  if (f.bytes.size() < f.at + size) f.bytes.resize(f.at + size);
  f.bytes.replace(f.at, size, data, size);
  f.at += size;
  return static_cast<ssize_t>(size);
}

int memory_seek(void* cookie, off64_t* offset, int whence) {
  MemoryFile& f = *static_cast<MemoryFile*>(cookie);
  off64_t base = whence == SEEK_SET   ? 0
                 : whence == SEEK_CUR ? static_cast<off64_t>(f.at)
                                      : static_cast<off64_t>(f.bytes.size());
  off64_t to = base + *offset;
  if (to < 0) return -1;
  f.at = static_cast<size_t>(to);
  *offset = to;
  return 0;
}

int memory_close(void* cookie) {
  static_cast<MemoryFile*>(cookie)->closed = true;
  return 0;
}

// The page as it is saved: PLplot's file with its header telling the page's size and
// orientation. The bounding box is the drawing's box, the part of the paper that stands for the
// screen window (the driver's own box is an estimate of its texts, some points too wide, and
// leaves out the background); the orientation says that the drawing lies along the paper's long
// side, so that viewers turn it upright. The driver's padding after its bounding box goes.
std::string landscape_page(const std::string& drawn, double aspect) {
  std::vector<double> box = drawing_box(aspect);
  char bounds[160];
  std::snprintf(bounds, sizeof bounds, "%%%%BoundingBox: %.0f %.0f %.0f %.0f\n", std::floor(box[0]),
                std::floor(box[1]), std::ceil(box[2]), std::ceil(box[3]));
  std::string out;
  size_t at = 0;
  bool header = true;
  while (at < drawn.size()) {
    size_t end = drawn.find('\n', at);
    end = end == std::string::npos ? drawn.size() : end + 1;
    std::string_view line(drawn.data() + at, end - at);
    at = end;
    if (header && line.rfind("%%EndComments", 0) == 0) header = false;
    if (header && line.rfind("%%BoundingBox:", 0) == 0) {
      out += bounds;
      out += "%%Orientation: Landscape\n";
    } else if (!header || line.size() <= 2 || line.find_first_not_of("%\n") != line.npos) {
      out.append(line);
    }
  }
  return out;
}

// Opens the file for writing without changing it, as the page's own write will open it (through
// a symbolic link, to the file the link names), creating it when it is not there. Returns 0 or
// the system's error number; `made` is the file the open created, by its own name with every
// link resolved, or "" when the file was there before: the one file a save may remove again, so
// that neither a file of the user's nor a link that leads to where the page goes is ever lost.
int probe_for_writing(const std::string& name, std::string& made) {
  made.clear();
  errno = 0;
  int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  bool created = false;
  if (fd < 0 && errno == ENOENT) {
    errno = 0;
    fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    created = fd >= 0;
  }
  if (fd < 0) return errno != 0 ? errno : EIO;
  ::close(fd);
  if (created) {
    // A file that cannot be named for certain is left where it is rather than a wrong one taken.
    std::error_code ec;
    std::filesystem::path file = std::filesystem::canonical(name, ec);
    if (!ec) made = file.string();
  }
  return 0;
}

// Removes the file that a save created, when it is still a plain file.
void remove_made(const std::string& made) {
  std::error_code ec;
  if (!made.empty() && std::filesystem::is_regular_file(std::filesystem::symlink_status(made, ec)))
    std::filesystem::remove(made, ec);
}

// Writes the page into its file and checks that every byte reached it. Returns 0, or the
// system's error number.
int write_checked(const std::string& name, const std::string& page) {
  errno = 0;
  std::FILE* file = std::fopen(name.c_str(), "w");
  if (file == nullptr) return errno != 0 ? errno : EIO;
  int error = 0;
  if (std::fwrite(page.data(), 1, page.size(), file) != page.size() || std::fflush(file) != 0) {
    error = errno != 0 ? errno : EIO;
  }
  errno = 0;
  if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

}  // namespace

SaveResult save_postscript(std::string_view file_name, std::string_view geometry,
                           const std::function<void()>& draw,
                           const std::function<void()>& before_init) {
  SaveResult result;
  std::string name = trim(file_name);
  if (name.empty()) return result;
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    result.reason = std::strerror(EISDIR);
    return result;
  }
  std::string made;
  if (int error = probe_for_writing(name, made); error != 0) {
    result.reason = std::strerror(error);
    return result;
  }
  remove_made(made);
  result.opened = true;

  PLINT current = 0;
  PLINT fresh = 0;
  bool real = note("save_postscript", {}, {name, trim(geometry)});
  if (real && !device_available("psc")) {
    result.reason = "the plot library has no PostScript device";
    return result;
  }
  MemoryFile memory;
  std::FILE* into = nullptr;
  if (real) {
    errno = 0;
    into = fopencookie(&memory, "w", {nullptr, memory_write, memory_seek, memory_close});
    if (into == nullptr) {
      result.reason = std::strerror(errno != 0 ? errno : ENOMEM);
      return result;
    }
    plgstrm(&current);
    plmkstrm(&fresh);
  }
  sdev("psc");
  sfnam(name);
  // After the name: a name given later would have PLplot open that file itself.
  if (real) plsfile(into);
  // The driver lays the page on its side along the paper's long side; the drawing keeps the
  // shape the geometry asks for (its long side by its short side) and the whole long side.
  setopt("geometry", page_geometry());
  double aspect = drawing_aspect(geometry);
  if (aspect > 0.0) sdidev(0.0, aspect, 0.0, 0.0);
  if (before_init) before_init();
  init();
  draw();
  end1();
  if (!real) {
    result.saved = true;
    return result;
  }
  // The driver closes its file when the stream ends.
  if (!memory.closed) std::fclose(into);
  plsstrm(current);

  int error = write_checked(name, landscape_page(memory.bytes, aspect));
  if (error == 0) {
    result.saved = true;
    return result;
  }
  result.reason = std::strerror(error);
  // A file begun here and not finished is no page: it goes. A file of another kind (a device,
  // a pipe) is left as it is, and so is a file that was there before, which now holds what part
  // of the page reached it.
  remove_made(made);
  return result;
}

void sdev(std::string_view device) {
  std::string d = trim_right(device);
  if (!note("sdev", {}, {d})) return;
  // PLplot asks on standard input for a device it does not have, and ends the process after a
  // few answers that name none.
  if (!device_available(d)) {
    say("the plot device " + d + " is not available: the plot is drawn on no device");
    d = "null";
  }
  plsdev(d.c_str());
}
void setopt(std::string_view option, std::string_view value) {
  std::string o = trim_right(option), v = trim_right(value);
  if (note("setopt", {}, {o, v})) plsetopt(o.c_str(), v.c_str());
}
void sfnam(std::string_view file_name) {
  std::string f = trim(file_name);
  if (note("sfnam", {}, {f})) plsfnam(f.c_str());
}
void sdiori(double rotation) {
  if (note("sdiori", {rotation})) plsdiori(rotation);
}
void sdidev(double margin, double aspect, double jx, double jy) {
  if (note("sdidev", {margin, aspect, jx, jy})) plsdidev(margin, aspect, jx, jy);
}
void init() {
  window() = Window{};
  if (note("init")) plinit();
}
void end() {
  if (note("end")) plend();
}
void end1() {
  if (note("end1")) plend1();
}
void spause(bool pause) {
  if (note("spause", {pause ? 1.0 : 0.0})) plspause(pause ? 1 : 0);
}
void ssub(int nx, int ny) {
  if (note("ssub", {double(nx), double(ny)})) plssub(nx, ny);
}
void adv(int page) {
  if (note("adv", {double(page)})) pladv(page);
}
void bop() {
  if (note("bop")) plbop();
}
void eop() {
  if (note("eop")) pleop();
}
void clear() {
  if (note("clear")) plclear();
}
void env(double xmin, double xmax, double ymin, double ymax, int just, int axis) {
  drawable_limits(xmin, xmax);
  drawable_limits(ymin, ymax);
  window() = Window{true, xmin, xmax, ymin, ymax};
  if (note("env", {xmin, xmax, ymin, ymax, double(just), double(axis)}))
    plenv(xmin, xmax, ymin, ymax, just, axis);
}
void vpor(double xmin, double xmax, double ymin, double ymax) {
  if (note("vpor", {xmin, xmax, ymin, ymax})) plvpor(xmin, xmax, ymin, ymax);
}
void svpa(double xmin, double xmax, double ymin, double ymax) {
  if (note("svpa", {xmin, xmax, ymin, ymax})) plsvpa(xmin, xmax, ymin, ymax);
}
void vsta() {
  if (note("vsta")) plvsta();
}
void wind(double xmin, double xmax, double ymin, double ymax) {
  drawable_limits(xmin, xmax);
  drawable_limits(ymin, ymax);
  window() = Window{true, xmin, xmax, ymin, ymax};
  if (note("wind", {xmin, xmax, ymin, ymax})) plwind(xmin, xmax, ymin, ymax);
}
void gvpw(double& xmin, double& xmax, double& ymin, double& ymax) {
  xmin = xmax = ymin = ymax = 0.0;
  if (note("gvpw")) plgvpw(&xmin, &xmax, &ymin, &ymax);
}
void gvpd(double& xmin, double& xmax, double& ymin, double& ymax) {
  xmin = xmax = ymin = ymax = 0.0;
  if (note("gvpd")) plgvpd(&xmin, &xmax, &ymin, &ymax);
}
void box(std::string_view xopt, double xtick, int nxsub, std::string_view yopt, double ytick,
         int nysub) {
  std::string x = trim_right(xopt), y = trim_right(yopt);
  xtick = checked_tick(x, xtick, true);
  ytick = checked_tick(y, ytick, false);
  bool forward = note("box", {xtick, double(nxsub), ytick, double(nysub)}, {x, y});
  with_labels(x, xtick, y, ytick, forward, [&](const std::string& xo, const std::string& yo) {
    plbox(xo.c_str(), xtick, nxsub, yo.c_str(), ytick, nysub);
  });
}
void axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub,
          std::string_view yopt, double ytick, int nysub) {
  std::string x = trim_right(xopt), y = trim_right(yopt);
  xtick = checked_tick(x, xtick, true);
  ytick = checked_tick(y, ytick, false);
  bool forward = note("axes", {x0, y0, xtick, double(nxsub), ytick, double(nysub)}, {x, y});
  with_labels(x, xtick, y, ytick, forward, [&](const std::string& xo, const std::string& yo) {
    plaxes(x0, y0, xo.c_str(), xtick, nxsub, yo.c_str(), ytick, nysub);
  });
}
void lab(std::string_view xlabel, std::string_view ylabel, std::string_view title) {
  std::string x = printed(xlabel), y = printed(ylabel), t = printed(title);
  if (note("lab", {}, {x, y, t})) pllab(x.c_str(), y.c_str(), t.c_str());
}
void mtex(std::string_view side, double disp, double pos, double just, std::string_view text) {
  std::string s = trim_right(side), t = printed(text);
  if (note("mtex", {disp, pos, just}, {s, t})) plmtex(s.c_str(), disp, pos, just, t.c_str());
}
void ptex(double x, double y, double dx, double dy, double just, std::string_view text) {
  std::string t = printed(text);
  if (note("ptex", {x, y, dx, dy, just}, {t})) plptex(x, y, dx, dy, just, t.c_str());
}
void schr(double def, double scale) {
  if (note("schr", {def, scale})) plschr(def, scale);
}
void gchr(double& def, double& height) {
  def = height = 0.0;
  if (note("gchr")) plgchr(&def, &height);
}
void font(int ifont) {
  if (note("font", {double(ifont)})) plfont(ifont);
}
void fontld(int fnt) {
  if (note("fontld", {double(fnt)})) plfontld(fnt);
}
void col0(int icol0) {
  if (note("col0", {double(icol0)})) plcol0(icol0);
}
void scol0(int icol0, int r, int g, int b) {
  if (note("scol0", {double(icol0), double(r), double(g), double(b)})) plscol0(icol0, r, g, b);
}
void scolbg(int r, int g, int b) {
  if (note("scolbg", {double(r), double(g), double(b)})) plscolbg(r, g, b);
}
void scmap0n(int ncol0) {
  if (note("scmap0n", {double(ncol0)})) plscmap0n(ncol0);
}
void width(double w) {
  if (note("width", {w})) plwidth(w);
}
void lsty(int style) {
  if (note("lsty", {double(style)})) pllsty(style);
}
void styl(const std::vector<int>& marks, const std::vector<int>& spaces) {
  std::vector<double> numbers(marks.begin(), marks.end());
  numbers.insert(numbers.end(), spaces.begin(), spaces.end());
  if (note("styl", numbers)) {
    PLINT n = static_cast<PLINT>(std::min(marks.size(), spaces.size()));
    std::vector<PLINT> m(marks.begin(), marks.end()), s(spaces.begin(), spaces.end());
    plstyl(n, m.data(), s.data());
  }
}
void psty(int pattern) {
  if (note("psty", {double(pattern)})) plpsty(pattern);
}
void pat(const std::vector<int>& inclinations, const std::vector<int>& spacings) {
  std::vector<double> numbers(inclinations.begin(), inclinations.end());
  numbers.insert(numbers.end(), spacings.begin(), spacings.end());
  if (note("pat", numbers)) {
    PLINT n = static_cast<PLINT>(std::min(inclinations.size(), spacings.size()));
    std::vector<PLINT> i(inclinations.begin(), inclinations.end());
    std::vector<PLINT> s(spacings.begin(), spacings.end());
    plpat(n, i.data(), s.data());
  }
}
void ssym(double def, double scale) {
  if (note("ssym", {def, scale})) plssym(def, scale);
}
void smaj(double def, double scale) {
  if (note("smaj", {def, scale})) plsmaj(def, scale);
}
void smin(double def, double scale) {
  if (note("smin", {def, scale})) plsmin(def, scale);
}
void line(const std::vector<double>& x, const std::vector<double>& y) {
  if (note("line", joined({&x, &y}))) plline(count_of(x, y), x.data(), y.data());
}
void join(double x1, double y1, double x2, double y2) {
  if (note("join", {x1, y1, x2, y2})) pljoin(x1, y1, x2, y2);
}
void poin(const std::vector<double>& x, const std::vector<double>& y, int code) {
  std::vector<double> numbers = joined({&x, &y});
  numbers.push_back(code);
  if (note("poin", numbers)) plpoin(count_of(x, y), x.data(), y.data(), code);
}
void string(const std::vector<double>& x, const std::vector<double>& y, std::string_view text) {
  std::string t = printed(text);
  if (note("string", joined({&x, &y}), {t}))
    plstring(count_of(x, y), x.data(), y.data(), t.c_str());
}
void fill(const std::vector<double>& x, const std::vector<double>& y) {
  if (note("fill", joined({&x, &y}))) plfill(count_of(x, y), x.data(), y.data());
}
void erry(const std::vector<double>& x, const std::vector<double>& ymin,
          const std::vector<double>& ymax) {
  if (note("erry", joined({&x, &ymin, &ymax}))) {
    PLINT n = static_cast<PLINT>(std::min({x.size(), ymin.size(), ymax.size()}));
    plerry(n, x.data(), ymin.data(), ymax.data());
  }
}
void errx(const std::vector<double>& xmin, const std::vector<double>& xmax,
          const std::vector<double>& y) {
  if (note("errx", joined({&xmin, &xmax, &y}))) {
    PLINT n = static_cast<PLINT>(std::min({xmin.size(), xmax.size(), y.size()}));
    plerrx(n, xmin.data(), xmax.data(), y.data());
  }
}
void bin(const std::vector<double>& x, const std::vector<double>& y, int opt) {
  std::vector<double> numbers = joined({&x, &y});
  numbers.push_back(opt);
  if (note("bin", numbers)) plbin(count_of(x, y), x.data(), y.data(), opt);
}

void start_recording(bool forward) {
  Recorder& r = recorder();
  r.on = true;
  r.forward = forward;
  r.calls.clear();
}

std::vector<Call> stop_recording() {
  Recorder& r = recorder();
  r.on = false;
  r.forward = true;
  std::vector<Call> calls;
  calls.swap(r.calls);
  return calls;
}

bool recording() { return recorder().on; }

}  // namespace runtime::plot
