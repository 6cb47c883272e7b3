// The renderer's bytes read back by a real terminal emulator (libvterm).
#include "pc/term_render.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/cp866.h"
#include "pc/test/pty_vterm.h"
#include "pc/video.h"

namespace pc {
namespace {

// Terminal descriptions for the tests. The direct-colour one writes the
// semicolon form of the RGB colours (38;2;r;g;b), which libvterm reads; the
// `*-direct` entries of the terminfo database write the colon form.
const char kDirectEntry[] =
    "kvtest-direct|direct colour for the renderer tests,\n"
    "\tRGB, colors#0x1000000, pairs#0x10000, ccc@, initc@, oc@,\n"
    "\tsetaf=\\E[%?%p1%{8}%<%t3%p1%d%e38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m,\n"
    "\tsetab=\\E[%?%p1%{8}%<%t4%p1%d%e48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%d%;m,\n"
    "\tuse=xterm-256color,\n"
    // Eight colours with room for all 64 pairs.
    "kvtest-8color|eight colours for the renderer tests,\n"
    "\tcolors#8, pairs#256, use=xterm-256color,\n";

class TerminalEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    dir_ = std::filesystem::temp_directory_path() / ("kv-terminfo-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "kvtest.src") << kDirectEntry;
    std::string cmd = "tic -x -o '" + dir_.string() + "' '" + (dir_ / "kvtest.src").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    setenv("TERMINFO", dir_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

 private:
  std::filesystem::path dir_;
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TerminalEnvironment);

// A renderer writing into a pipe whose bytes go to the emulator. Without an
// alternate screen, so that what a child draws while the renderer is
// suspended lands in the buffer that the renderer must repaint.
class Screen {
 public:
  explicit Screen(const std::string& term, int rows = kScreenRows, int cols = kScreenCols)
      : vt(rows, cols, {.alt_screen = false}) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    read_fd_ = fds[0];
    out_ = fdopen(fds[1], "w");
    in_ = std::fopen("/dev/null", "r");
    std::string error;
    renderer = Renderer::Open({out_, in_, {term}}, &error);
    EXPECT_NE(renderer, nullptr) << error;
    Resize(rows, cols);
  }
  ~Screen() {
    renderer.reset();
    Pump();
    std::fclose(out_);
    std::fclose(in_);
    close(read_fd_);
  }

  void Resize(int rows, int cols) {
    vt.Resize(rows, cols);
    renderer->Resize(rows, cols);
  }

  // Presents and returns the bytes that reached the terminal.
  std::string Present() {
    renderer->Present(Video::Get());
    return Pump();
  }

  std::string Pump() {
    std::string got;
    char buf[65536];
    ssize_t n;
    while ((n = read(read_fd_, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    vt.Write(got);
    return got;
  }

  std::unique_ptr<Renderer> renderer;
  // Rows and columns from 1.
  VtermScreen vt;

 private:
  int read_fd_ = -1;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
};

// Every character and every colour: cell i holds character i % 256 in
// attribute i % 128; the last 100 cells blink.
void FillAllCharactersAndColours() {
  Video& v = Video::Get();
  v.Reset();
  for (int i = 0; i < kScreenCells; ++i) {
    uint8_t attr = static_cast<uint8_t>(i % 128 | (i >= kScreenCells - 100 ? 0x80 : 0));
    v.SetChar(i / kScreenCols, i % kScreenCols, static_cast<uint8_t>(i % 256));
    v.SetAttr(i / kScreenCols, i % kScreenCols, attr);
  }
}

void ExpectPicture(Screen& s, ColourMode mode) {
  Video& v = Video::Get();
  int wrong_glyphs = 0, wrong_colours = 0, wrong_blink = 0;
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const uint8_t ch = v.Char(r, c), attr = v.Attr(r, c);
      const ScreenCell cell = s.vt.Cell(r + 1, c + 1);
      if (cell.glyph != kCp866ToUnicode[ch]) ++wrong_glyphs;
      if (cell.blink != static_cast<bool>(attr & 0x80)) ++wrong_blink;
      const int fg = attr & 15, bg = (attr >> 4) & 7;
      bool ok;
      if (mode == ColourMode::kDirect) {
        const auto direct = [](int pc) {
          return kDirectColour | static_cast<int>(pc == 0 ? 0x010101 : kVgaRgb[pc]);
        };
        ok = cell.fore == direct(fg) && cell.back == direct(bg);
      } else {
        // ANSI order: PC 1 blue is ANSI 4, PC 6 brown is ANSI 3 (yellow).
        static const int kAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
        int want_fg = mode == ColourMode::kEight ? kAnsi[fg & 7] : kAnsi[fg];
        ok = cell.back == kAnsi[bg] &&
             (cell.fore == want_fg ||
              // libvterm shows bold ANSI 0-7 as the bright colour.
              (mode == ColourMode::kEight && fg >= 8 && cell.fore == want_fg + 8));
        if (mode == ColourMode::kEight) ok = ok && cell.bold == (fg >= 8);
      }
      if (!ok) ++wrong_colours;
    }
  }
  EXPECT_EQ(wrong_glyphs, 0);
  EXPECT_EQ(wrong_colours, 0);
  EXPECT_EQ(wrong_blink, 0);
}

// Data bytes that are control characters must never reach the terminal:
// no BEL at all, and no C1 control (U+0080-U+009F, 0x9B is CSI) in the
// decoded text.
void ExpectNoRawControls(const std::string& bytes) {
  EXPECT_EQ(bytes.find('\x07'), std::string::npos);
  std::size_t pos = 0;
  int c1 = 0;
  while (pos < bytes.size()) {
    char32_t cp = DecodeUtf8(bytes, &pos);
    if (cp >= 0x80 && cp <= 0x9F) ++c1;
  }
  EXPECT_EQ(c1, 0);
}

struct TermCase {
  const char* term;
  ColourMode mode;
};
void PrintTo(const TermCase& c, std::ostream* os) {
  const char* const kModes[] = {"no colours", "8 colours", "16 colours", "direct colour"};
  *os << "TERM=" << c.term << ", " << kModes[static_cast<int>(c.mode)];
}

class RendererColours : public ::testing::TestWithParam<TermCase> {};

TEST_P(RendererColours, AllCharactersAndColoursComeOutRight) {
  Screen s(GetParam().term);
  ASSERT_NE(s.renderer, nullptr);
  EXPECT_EQ(s.renderer->colour_mode(), GetParam().mode);
  FillAllCharactersAndColours();
  std::string bytes = s.Present();
  EXPECT_EQ(s.renderer->cells_sent(), kScreenCells);
  ExpectNoRawControls(bytes);
  ExpectPicture(s, GetParam().mode);
  // The control-character cells show their glyphs: ← for 0x1B, • for 0x07,
  // Ы for 0x9B.
  EXPECT_EQ(s.vt.Glyph(1, 0x1B + 1), U'←');
  EXPECT_EQ(s.vt.Glyph(1, 0x07 + 1), U'•');
  EXPECT_EQ(s.vt.Glyph(2, 0x9B - 80 + 1), U'Ы');
}

INSTANTIATE_TEST_SUITE_P(Terminals, RendererColours,
                         ::testing::Values(TermCase{"xterm-256color", ColourMode::kSixteen},
                                           TermCase{"kvtest-direct", ColourMode::kDirect},
                                           TermCase{"kvtest-8color", ColourMode::kEight}),
                         [](const auto& info) {
                           std::string n = info.param.term;
                           for (char& c : n) if (c == '-') c = '_';
                           return n;
                         });

TEST(Renderer, OnlyChangedCellsAreSentAndAnIdlePresentSendsNothing) {
  Screen s("xterm-256color");
  FillAllCharactersAndColours();
  s.Present();
  EXPECT_TRUE(s.Present().empty());
  EXPECT_EQ(s.renderer->cells_sent(), 0);
  Video::Get().SetChar(10, 40, 0x1B);
  Video::Get().SetAttr(10, 40, 0x1E);
  std::string bytes = s.Present();
  EXPECT_EQ(s.renderer->cells_sent(), 1);
  EXPECT_FALSE(bytes.empty());
  EXPECT_LT(bytes.size(), 64u);
  EXPECT_EQ(s.vt.Glyph(11, 41), U'←');
  ExpectPicture(s, ColourMode::kSixteen);
}

TEST(Renderer, WithOnly63PairsGreyOnGreyIsAGreyBlank) {
  Screen s("xterm-color");  // colors#8, pairs#64: pair 64 does not exist
  ASSERT_EQ(s.renderer->colour_mode(), ColourMode::kEight);
  Video& v = Video::Get();
  v.Reset();
  v.SetChar(0, 0, 'A');
  v.SetAttr(0, 0, 0x77);
  v.SetChar(0, 1, 'B');
  v.SetAttr(0, 1, 0x70);
  s.Present();
  const ScreenCell grey = s.vt.Cell(1, 1);
  EXPECT_EQ(grey.glyph, U' ');
  EXPECT_TRUE(grey.reverse);
  EXPECT_EQ(grey.fore, 7);
  const ScreenCell black_on_grey = s.vt.Cell(1, 2);
  EXPECT_EQ(black_on_grey.glyph, U'B');
  EXPECT_EQ(black_on_grey.fore, 0);
  EXPECT_EQ(black_on_grey.back, 7);
}

TEST(Renderer, TheStartAddressChoosesTheVisibleCells) {
  Screen s("xterm-256color");
  Video& v = Video::Get();
  v.Reset();
  v.Memory()[kPageBytes] = static_cast<char>(0x80);  // 'А' at page 1's first cell
  v.Memory()[kPageBytes + 1] = 0x1F;
  s.Present();
  EXPECT_EQ(s.vt.Glyph(1, 1), U' ');
  v.SetStartAddress(kScreenCells);
  s.Present();
  EXPECT_EQ(s.vt.Glyph(1, 1), U'А');
}

TEST(Renderer, ASmallTerminalShowsTheRequestAndThePictureComesBack) {
  Screen s("xterm-256color");
  FillAllCharactersAndColours();
  s.Present();
  s.Resize(20, 70);
  s.Present();
  std::string want;
  int length = 0;
  for (const wchar_t* w = kEnlargeRequest; *w; ++w, ++length)
    AppendUtf8(&want, static_cast<char32_t>(*w));
  want.append(static_cast<std::size_t>(70 - length), ' ');
  EXPECT_EQ(s.vt.Row(1), want);
  EXPECT_EQ(s.vt.Row(2), std::string(70, ' '));
  // Nothing more is sent while the terminal stays small.
  Video::Get().SetChar(0, 0, 'x');
  EXPECT_TRUE(s.Present().empty());
  s.Resize(kScreenRows, kScreenCols);
  s.Present();
  ExpectPicture(s, ColourMode::kSixteen);
}

// On a terminal narrower than the request, it is wrapped at blanks: every
// line fits, and the lines read together give the whole request.
TEST(Renderer, ANarrowTerminalShowsTheRequestWrapped) {
  std::string whole;
  for (const wchar_t* w = kEnlargeRequest; *w; ++w) AppendUtf8(&whole, static_cast<char32_t>(*w));
  for (int cols : {79, 59, 40, 24, 12}) {
    Screen s("xterm-256color");
    FillAllCharactersAndColours();
    s.Present();
    s.Resize(24, cols);
    s.Present();
    std::string joined;
    int lines = 0;
    for (int r = 1; r <= 24; ++r) {
      std::string row = s.vt.Row(r);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      if (row.empty()) continue;
      ++lines;
      EXPECT_NE(row.front(), ' ') << cols << " row " << r;
      joined += (joined.empty() ? "" : " ") + row;
    }
    EXPECT_EQ(joined, whole) << cols;
    EXPECT_EQ(lines > 1, cols < 70) << cols;
    for (const std::wstring& line : EnlargeRequestLines(cols))
      EXPECT_LE(line.size(), static_cast<std::size_t>(cols)) << cols;
  }
}

// Without colours the highlights of the program stay apart: a light
// background (cyan, light grey) is reverse video, a dark one normal, a
// bright foreground bold.
TEST(Renderer, WithoutColoursEveryHighlightStaysApartFromWhatItHighlights) {
  struct Pair {
    const char* what;
    uint8_t plain, lit;
  };
  const Pair pairs[] = {
      {"menu item and menu bar", 0x1F, 0x3F},
      {"list row and list bar", 0x70, 0x5F},
      {"entry field and its editing", 0x30, 0x1F},
      {"task cell and exercise cursor", 0x31, 0x60},
      {"frame and runner", 0x3A, 0x32},
  };
  for (const char* term : {"vt100", "vt220", "xterm-mono"}) {
    Screen s(term);
    ASSERT_EQ(s.renderer->colour_mode(), ColourMode::kNone) << term;
    Video& v = Video::Get();
    v.Reset();
    for (int i = 0; i < static_cast<int>(std::size(pairs)); ++i) {
      v.SetChar(i, 0, 'A');
      v.SetAttr(i, 0, pairs[i].plain);
      v.SetChar(i, 1, 'A');
      v.SetAttr(i, 1, pairs[i].lit);
    }
    s.Present();
    for (int i = 0; i < static_cast<int>(std::size(pairs)); ++i) {
      const ScreenCell plain = s.vt.Cell(i + 1, 1), lit = s.vt.Cell(i + 1, 2);
      EXPECT_TRUE(plain.reverse != lit.reverse || plain.bold != lit.bold)
          << term << ": " << pairs[i].what;
      EXPECT_EQ(plain.reverse, ((pairs[i].plain >> 4) & 7) == 3 || ((pairs[i].plain >> 4) & 7) == 7)
          << term << ": " << pairs[i].what;
    }
  }
}

TEST(Renderer, CursorIsShownWhereTheVideoStateSaysAndHiddenOtherwise) {
  Screen s("xterm-256color");
  Video& v = Video::Get();
  v.Reset();
  v.SetCursor(12, 34);
  v.ShowCursor(true);
  s.Present();
  EXPECT_TRUE(s.vt.CursorVisible());
  EXPECT_EQ(s.vt.CursorRow(), 12 + 1);
  EXPECT_EQ(s.vt.CursorCol(), 34 + 1);
  v.SetCursor(3, 4);
  EXPECT_FALSE(s.Present().empty());
  EXPECT_EQ(s.vt.CursorRow(), 3 + 1);
  EXPECT_EQ(s.vt.CursorCol(), 4 + 1);
  v.ShowCursor(false);
  s.Present();
  EXPECT_FALSE(s.vt.CursorVisible());
  EXPECT_TRUE(s.Present().empty());
}

TEST(Renderer, ResumeRepaintsEverythingAChildDrewOver) {
  Screen s("xterm-256color");
  FillAllCharactersAndColours();
  s.Present();
  s.renderer->Suspend();
  s.Pump();
  s.vt.Write("\x1b[H\x1b[2Jchild was here\x1b[10;10H\x1b[41mred");
  // The child also drew into the shared video memory.
  Video::Get().SetChar(24, 79, 'Z');
  s.renderer->Resume();
  s.Present();
  EXPECT_EQ(s.renderer->cells_sent(), kScreenCells);
  ExpectPicture(s, ColourMode::kSixteen);
}

TEST(Renderer, ATerminalThatCannotMoveItsCursorIsRefusedWithAReason) {
  FILE* out = std::fopen("/dev/null", "w");
  FILE* in = std::fopen("/dev/null", "r");
  std::string error;
  auto renderer = Renderer::Open({out, in, {"dumb"}}, &error);
  EXPECT_EQ(renderer, nullptr);
  EXPECT_EQ(error, "the terminal cannot move its cursor");
  std::fclose(out);
  std::fclose(in);
}

}  // namespace
}  // namespace pc
