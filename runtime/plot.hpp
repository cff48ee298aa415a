// The plotting device: one thin layer over PLplot for both programs' plot kits. Each call here is
// the PLplot call of the same name without its "pl" prefix; texts lose their trailing blanks
// before PLplot sees them. The layer chooses the device (the screen only when a display is
// there, otherwise PLplot's null device, so every plot and its menu still run), saves PostScript
// pages and checks that they reached their files, and can record every call it is handed so
// that tests check what a plot draws without pixels.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace runtime::plot {

// ---- device choice and pages ----

// The folder where the installed PLplot keeps its fonts and colour maps (found when the project
// is built). It stands in for the fixed application-data folder of the original platform.
std::string data_folder();

// "xwin" when an X display is named in the environment, the plot library has its screen device
// and the display can be opened (PLplot ends the process when it cannot), otherwise "null".
std::string screen_device();
// Whether the plot library has the device of that name. A device it does not have is not handed
// to it (sdev takes "null" in its place and says so): PLplot would ask for another on standard
// input and end the process after a few answers that name none.
bool device_available(std::string_view device);
// Starts a plot stream on the screen device (no question on standard input for a device).
void open_screen();
// What became of a save: whether the page reached its file, whether the file could be opened
// at all, and the system's reason when the page is not saved ("" when there is none to give).
struct SaveResult {
  bool saved = false;
  bool opened = false;
  std::string reason;
};

// Saves a page as colour PostScript ("psc") into file_name: checks first that the file can be
// opened for writing (when it cannot, nothing is handed to PLplot), then draws the page with
// `draw` on a stream of its own and returns to the stream that was current; the screen stream
// is left as it was. `before_init`, when given, runs on the new stream just before PLplot is
// initialised: settings that the page start uses, such as the background colour, go there.
// The page is a landscape page: the drawing lies along the long side of the paper, the file's
// header says so (viewers turn it upright; a printer prints it along the sheet), and it fits
// both A4 and Letter, its long side 740 points. The geometry "WxH" (PLplot's driver's way of
// asking for a drawing H wide and W high) gives the drawing's shape.
// PLplot draws into memory; the page is then written into the file and every write checked,
// so that a file that could not take the whole page (a full disk, /dev/full) is reported with
// the system's reason, and a file begun by the save and not finished is removed.
SaveResult save_postscript(std::string_view file_name, std::string_view geometry,
                           const std::function<void()>& draw,
                           const std::function<void()>& before_init = {});

// The width-to-height ratio of the drawing that a PostScript geometry "WxH" describes (H / W;
// 0 when the geometry is not of that form).
double drawing_aspect(std::string_view geometry);

// The number of decimals that shows every multiple of a tick step exactly (0.25 needs 2, 0.5
// needs 1, 20 needs none; at most 6), and a tick's label with that many decimals.
int decimals_for_step(double step);
std::string tick_label(double value, int decimals);
// The option string of one axis as PLplot gets it: with the labels above ("o") when the axis
// writes numbers with a fixed step on a linear scale, decimals then receiving their number (-1
// otherwise, and the string unchanged: PLplot's own steps and labels).
std::string axis_options(std::string_view options, double step, int& decimals);

// ---- what PLplot would end the process for ----
// PLplot ends the whole process, not just the drawing, when an axis is drawn with a major tick
// spacing much too small for the axis. Its rule: the axis's width w is that of its window, which
// PLplot widens by 1e-5 of itself at either end; with w = m 10^e (1 <= m < 10) the spacing PLplot
// would choose is 2 10^(e-1) for log10 m up to 0.1760912591, 5 10^(e-1) up to 0.4771212549, 10^e
// up to 0.7781512503 and 2 10^e above; a spacing whose size is under 1e-4 of that is refused.
// Every axis drawn here (box, axes, env) is checked against the window in force: a spacing that
// PLplot would refuse, or that is not a finite number, is handed over as 0, so that PLplot
// chooses the spacing, and the console says so. A logarithmic axis ("l") is not checked: PLplot
// takes its spacing as one decade whatever is given.
// A window (wind, env) whose limits on an axis are equal is widened at either end by 1, or by a
// millionth of the limit where that is more (so that the width stays visible beside a large
// limit); one whose limits or width are not finite numbers is drawn from 0 to 1 on that axis, and
// the console says so.
// The major tick spacing that an axis over [low, high] is drawn with: `tick`, or 0.
double drawable_tick(double tick, double low, double high);

// ---- PLplot calls ----
void sdev(std::string_view device);
void setopt(std::string_view option, std::string_view value);
void sfnam(std::string_view file_name);
void sdiori(double rotation);
void sdidev(double margin, double aspect, double jx, double jy);
void init();
void end();
void end1();
void spause(bool pause);
void ssub(int nx, int ny);
void adv(int page);
void bop();
void eop();
void clear();
void env(double xmin, double xmax, double ymin, double ymax, int just, int axis);
void vpor(double xmin, double xmax, double ymin, double ymax);
void svpa(double xmin, double xmax, double ymin, double ymax);
void vsta();
void wind(double xmin, double xmax, double ymin, double ymax);
void gvpw(double& xmin, double& xmax, double& ymin, double& ymax);
void gvpd(double& xmin, double& xmax, double& ymin, double& ymax);
void box(std::string_view xopt, double xtick, int nxsub, std::string_view yopt, double ytick,
         int nysub);
void axes(double x0, double y0, std::string_view xopt, double xtick, int nxsub,
          std::string_view yopt, double ytick, int nysub);
void lab(std::string_view xlabel, std::string_view ylabel, std::string_view title);
void mtex(std::string_view side, double disp, double pos, double just, std::string_view text);
void ptex(double x, double y, double dx, double dy, double just, std::string_view text);
void schr(double def, double scale);
void gchr(double& def, double& height);
void font(int ifont);
void fontld(int fnt);
void col0(int icol0);
void scol0(int icol0, int r, int g, int b);
void scolbg(int r, int g, int b);
void scmap0n(int ncol0);
void width(double w);
void lsty(int style);
void styl(const std::vector<int>& marks, const std::vector<int>& spaces);
void psty(int pattern);
void pat(const std::vector<int>& inclinations, const std::vector<int>& spacings);
void ssym(double def, double scale);
void smaj(double def, double scale);
void smin(double def, double scale);
void line(const std::vector<double>& x, const std::vector<double>& y);
void join(double x1, double y1, double x2, double y2);
void poin(const std::vector<double>& x, const std::vector<double>& y, int code);
void string(const std::vector<double>& x, const std::vector<double>& y, std::string_view text);
void fill(const std::vector<double>& x, const std::vector<double>& y);
void erry(const std::vector<double>& x, const std::vector<double>& ymin,
          const std::vector<double>& ymax);
void errx(const std::vector<double>& xmin, const std::vector<double>& xmax,
          const std::vector<double>& y);
void bin(const std::vector<double>& x, const std::vector<double>& y, int opt);

// ---- recording, for tests ----

// One call handed to the layer: its name (without "pl"), its numbers in order (arrays flattened)
// and its texts (trimmed).
struct Call {
  std::string name;
  std::vector<double> numbers;
  std::vector<std::string> texts;
};

// While recording, every call is kept; with forward false nothing reaches PLplot (the calls are
// only recorded), so a test needs no device.
void start_recording(bool forward = false);
std::vector<Call> stop_recording();
bool recording();

}  // namespace runtime::plot
