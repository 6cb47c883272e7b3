// HELP and the help window.
//
// The help file is code page 866 text, lines ending LF or CR LF. A page
// starts with a line "@NAME" (a window name) and runs to the next line that
// starts with "@" or to the end of the file. Lines before the first page and
// lines starting with ";" are ignored; page lines longer than 64 characters
// are cut.
#include <dirent.h>
#include <strings.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "pc/cp866.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "tutor/screen/detail/cells.h"
#include "tutor/screen/detail/frame.h"
#include "tutor/screen/detail/help_file.h"
#include "tutor/screen/detail/state.h"
#include "tutor/screen/ops.h"

namespace screen {

using namespace detail;
using namespace pc::literals;

namespace detail {

namespace {

constexpr int kTop = 3, kLeft = 6, kRows = 20, kCols = 70;
// The frame takes the first and last rows, which leaves 18 for text.
constexpr int kLines = kRows - 2;
constexpr uint8_t kText = Attr(15, 1), kFrame = Attr(11, 1), kTitle = Attr(14, 1);

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// A DOS name (backslashes, any letter case) as a host path that exists.
std::string HostPath(const std::string& dos) {
  std::string path = dos;
  for (char& c : path)
    if (c == '\\') c = '/';
  // The name as given wins; the directory is searched only when that cannot be opened.
  if (std::ifstream(path).good()) return path;
  std::size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // Only the last part of the path is matched without regard to case; the directory part must
  // already be spelled as on the host.
  DIR* d = opendir(dir.c_str());
  // The unmatched path goes back to the caller, whose own open then decides.
  if (!d) return path;
  std::string found = path;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, base.c_str()) == 0) {
      found = (slash == std::string::npos ? "" : dir + "/") + e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

// Walks the content once, line by line, and collects lines while inside the wanted page. The first
// page of that name wins, and a page with no lines gives an empty vector, not nullopt.
std::optional<std::vector<std::string>> FindHelpPage(std::string_view content, std::string_view name) {
  std::vector<std::string> page;
  bool in_page = false, found = false;
  std::size_t pos = 0;
  while (pos <= content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string line(content.substr(pos, end - pos));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Set when no newline ends this line; the loop must stop after it, since nothing follows.
    bool last = end >= content.size();
    pos = end + 1;
    if (!line.empty() && line[0] == '@') {
      if (found) break;
      in_page = strcasecmp(Trimmed(line.substr(1)).c_str(), std::string(name).c_str()) == 0;
      found = in_page;
    } else if (in_page && !(line.size() > 0 && line[0] == ';')) {
      // The empty piece after a final newline is no line of the page: "@A", "x" and a closing
      // newline give just "x".
      if (!(last && line.empty())) page.push_back(line.substr(0, 64));
    }
    if (last) break;
  }
  if (!found) return std::nullopt;
  return page;
}

// Returns without drawing when no help file is set, it cannot be opened or it lacks the page.
// Otherwise it runs its own key loop over the saved screen area and puts that area back at the
// end.
void ShowHelpPage(const std::string& name) {
  State& s = S();
  if (s.help_file.empty()) return;
  std::ifstream in(HostPath(s.help_file), std::ios::binary);
  if (!in) return;
  std::stringstream buf;
  buf << in.rdbuf();
  std::optional<std::vector<std::string>> page = FindHelpPage(buf.str(), name);
  if (!page) return;

  std::vector<uint8_t> saved;
  // The cells must be saved before the blanking below, as character and attribute pairs, row by
  // row.
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      saved.push_back(CharAt(kTop + r, kLeft + c));
      saved.push_back(AttrAt(kTop + r, kLeft + c));
    }
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) Put(kTop + r, kLeft + c, ' ', kText);
  DrawFrame(kTop, kLeft, kRows, kCols, kFrame, true);
  std::string_view title = " ПОМОЩЬ "_cp;
  // Centres the title: 8 bytes in 70 columns start 31 cells in, at column 37.
  Write(kTop, kLeft + (kCols - static_cast<int>(title.size())) / 2, title, kTitle);

  const int count = static_cast<int>(page->size());
  // The last view is a full one: 40 lines give a max_top of 22, and a page of up to 18 lines does
  // not scroll.
  const int max_top = count > kLines ? count - kLines : 0;
  int top = 0;
  for (bool open = true; open;) {
    // All 18 rows are rewritten on each pass, with empty text past the page's end, so that nothing
    // of the previous view stays.
    for (int i = 0; i < kLines; ++i) {
      int k = top + i;
      Write(kTop + 1 + i, kLeft + 3,
            Picture::Text(64).Format(k < count ? (*page)[static_cast<std::size_t>(k)] : ""), kText);
    }
    if (s.wait_hook) s.wait_hook();
    // Reads the keyboard directly, not through WaitKey, so KEYCODE keeps its value and F1 closes
    // the window instead of opening help again.
    int key = pc::M().keyboard->Read();
    switch (key) {
      case pc::key::kUp: top = top > 0 ? top - 1 : 0; break;
      case pc::key::kDown: top = top < max_top ? top + 1 : max_top; break;
      case pc::key::kPgUp: top = top > kLines ? top - kLines : 0; break;
      // With 40 lines PgDn goes from 0 to 18 and then to 22, not 36.
      case pc::key::kPgDn: top = top + kLines < max_top ? top + kLines : max_top; break;
      case pc::key::kHome: top = 0; break;
      case pc::key::kEnd: top = max_top; break;
      case pc::key::kEsc:
      case pc::key::kEnter:
      case pc::key::kF1:
        open = false;
        break;
      default:
        if (key == pc::key::ShiftF(1)) open = false;
        else WarningBeep();
        break;
    }
  }
  // Must run in the same order as the saving loop, two bytes a cell.
  std::size_t i = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c, i += 2) Put(kTop + r, kLeft + c, saved[i], saved[i + 1]);
}

}  // namespace detail

// Stores the names only; the file is opened anew each time a page is shown.
void HELP(std::string_view file, std::string_view window) {
  S().help_file = std::string(file);
  S().help_window = std::string(window);
}

}  // namespace screen
