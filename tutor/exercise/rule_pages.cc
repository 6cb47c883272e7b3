/*
 * Shows the rules of the task on the cursor's row as full-screen pages that slide up over the
 * exercise and back down again. ShowRulePages runs the key loop; for each page BuildPage reads the
 * rule into the shared PRA buffer, composes one row at a time in a local image, copies the image
 * to display page n and moves the view down one row. Going back only moves the start address,
 * since the page below is still in display memory. Page n therefore has to follow page n - 1
 * directly in that memory.
 */
#include "tutor/exercise/rule_pages.h"

#include <cstring>
#include <string>
#include <string_view>

#include "pc/cp866.h"
#include "pc/keys.h"
#include "pc/machine.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/exercise/key_loop.h"
#include "tutor/screen/screen.h"

namespace exercise {

using namespace pc::literals;
namespace {

// At namespace scope: clang 14 fails on such a literal initialising a local.
// 19h and 18h are the arrows of the display's character set.
constexpr std::string_view kPageNo = "Страница номер"_cp;
constexpr std::string_view kEscLine = "Клавиша ESC - возврат к упражнению"_cp;
constexpr std::string_view kDownLine = "Клавиша \x19 -  следующая страница правила"_cp;
constexpr std::string_view kUpLine = "Клавиша \x18 - предыдущая страница правила"_cp;

constexpr uint8_t kShade = 0xB0;       // "░"
constexpr uint8_t kFrameAttr = 0x02;   // letter 2 on background 0
constexpr uint8_t kCreditBlank = 0x30;  // letter 0 on background 3

// A static inside a function is constructed on first use; while the hook is empty, ScrollStep
// skips it.
std::function<void()>& StepHook() {
  static std::function<void()> hook;
  return hook;
}

void Put(PageImage& image, int y, int x, uint8_t c, uint8_t attr) {
  const auto at = static_cast<std::size_t>((y - 1) * pc::kScreenCols + (x - 1)) * 2;
  image[at] = c;
  image[at + 1] = attr;
}

// Row y as one line of frame cells: the shade, then text from column x.
void FrameRow(PageImage& image, int y, std::string_view text = {}, int x = 1) {
  for (int c = 1; c <= pc::kScreenCols; ++c) Put(image, y, c, kShade, kFrameAttr);
  for (std::size_t i = 0; i < text.size(); ++i)
    Put(image, y, x + static_cast<int>(i), static_cast<uint8_t>(text[i]), kFrameAttr);
}

// The limit is tested before the index, so the last possible page never reads past the end of
// SlotRules.
bool HasNextPage(const TaskSlot& slot, int n) {
  return n < data::kMaxRules && slot.SlotRules[static_cast<std::size_t>(n) + 1] != 0;
}

// Puts the view y rows below the top of display page n_below. For n_below = 1 and y = 1 the
// address is (25 + 1) * 80 = 2080 cells.
void ScrollStep(int n_below, int y) {
  SetStartAddress(static_cast<uint16_t>((n_below * pc::kScreenRows + y) * pc::kScreenCols));
  if (StepHook()) StepHook()();
  pc::Delay(kScrollStepMs);
}

void BuildPage(PageImage& image, const TaskSlot& slot, int n, bool credit_test) {
  // The read is not tested: a missing rule leaves the buffer as it was.
  data::PRA.KPR = slot.SlotRules[static_cast<std::size_t>(n)];
  files::GET(data::PRA, data::PRA.PRAK);
  std::array<std::string, data::kRuleLines + 1> rule_lines;
  for (int l = 1; l <= (credit_test ? 1 : data::kRuleLines); ++l)
    rule_lines[static_cast<std::size_t>(l)] = data::PRA.PRAVILO(l).str();
  uint8_t* page = pc::Video::Get().Memory() + n * pc::kPageBytes;
  // After step y the screen ends at row y of page n, so a row is built just before it comes into
  // view. Rows further down may still hold the previous page's content, but they are out of sight.
  for (int y = 1; y <= pc::kScreenRows; ++y) {
    BuildPageRow(image, slot, n, y, rule_lines, credit_test);
    std::memcpy(page, image.data(), image.size());
    ScrollStep(n - 1, y);
  }
}

// Ends at y = 0, the top of page n - 1; for n = 1 that is address 0, the exercise screen.
void ScrollBack(int n) {
  for (int y = pc::kScreenRows - 1; y >= 0; --y) ScrollStep(n - 1, y);
}

}  // namespace

void SetScrollStepHook(std::function<void()> hook) { StepHook() = std::move(hook); }

void SetStartAddress(uint16_t cells) {
  pc::Video& v = pc::Video::Get();
  // Port 3D4h selects the register and 3D5h takes its value: 2000 cells go out as 7 and 208 (7 *
  // 256 + 208).
  v.OutPort(0x3D4, 12);
  v.OutPort(0x3D5, static_cast<uint8_t>(cells / 256));
  v.OutPort(0x3D4, 13);
  v.OutPort(0x3D5, static_cast<uint8_t>(cells % 256));
}

void BuildPageRow(PageImage& image, const TaskSlot& slot, int n, int y,
                  const std::array<std::string, data::kRuleLines + 1>& rule_lines,
                  bool credit_test) {
  switch (y) {
    case 1: {
      std::string text = " " + std::string(kPageNo) + " " + static_cast<char>('0' + n) + " ";
      FrameRow(image, y, text, 33);
      return;
    }
    case 22: FrameRow(image, y); return;
    // The blanks around the key lines bring each to 41 characters, so they cover the same columns,
    // 21 to 61.
    case 23: FrameRow(image, y, "   " + std::string(kEscLine) + "    ", 21); return;
    case 24:
      if (HasNextPage(slot, n))
        FrameRow(image, y, " " + std::string(kDownLine) + " ", 21);
      else
        FrameRow(image, y);
      return;
    case 25: FrameRow(image, y, " " + std::string(kUpLine) + " ", 21); return;
    default: break;
  }
  const int line = y - 1;
  for (int x : {1, 2, 79, 80}) Put(image, y, x, kShade, kFrameAttr);
  const std::string& text = rule_lines[static_cast<std::size_t>(line)];
  for (int c = 1; c <= data::kRuleWidth; ++c) {
    if (credit_test && line > 1) {
      Put(image, y, c + 2, ' ', kCreditBlank);
      continue;
    }
    const auto ch = static_cast<std::size_t>(c - 1) < text.size()
                        ? static_cast<uint8_t>(text[static_cast<std::size_t>(c - 1)])
                        : static_cast<uint8_t>(' ');
    // A background of 8-15 lands in the top bit, which the display blinks.
    const auto attr = static_cast<uint8_t>(data::PRA.CF(line, c) * 16 + data::PRA.CB(line, c));
    Put(image, y, c + 2, ch, attr);
  }
}

void ShowRulePages() {
  using namespace pc::key;
  const TaskSlot& slot = Session().CursorSlot();
  const bool credit_test = data::State().TestMode == data::kCreditTest;
  PageImage image{};
  int n = 1;  // RulePageNo
  BuildPage(image, slot, n, credit_test);
  while (n > 0) {
    screen::ASK();
    switch (screen::KEYCODE()) {
      case kDown:
        if (HasNextPage(slot, n)) {
          ++n;
          BuildPage(image, slot, n, credit_test);
        } else {
          screen::BEEP();
        }
        break;
      // From page 1 this brings n to 0, which ends the loop with the exercise screen in view.
      case kUp:
        ScrollBack(n);
        --n;
        break;
      case kEsc:
        for (; n > 0; --n) ScrollBack(n);
        break;
      default: screen::BEEP(); break;
    }
  }
}

}  // namespace exercise
