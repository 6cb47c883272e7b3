// The list engine's start, its key loop and its ways out.
#include <string>

#include "pc/cp866.h"
#include "pc/keys.h"
#include "tutor/data/program_state.h"
#include "tutor/files/errors.h"
#include "tutor/files/statements.h"
#include "tutor/lists/list_engine.h"

namespace lists {

using namespace pc::key;
using namespace pc::literals;

namespace {

// Passed to CACHE for the list's key when the settings ask for caching.
constexpr double kCacheAmount = 0.25;

}  // namespace

// 0x18 and 0x19 are the arrows up and down.
std::string PickPromptFirst() { return std::string("ВЫБЕРИТЕ КЛАВИШАМИ "_cp) + "\x18\x19"; }
std::string PickPromptSecond() { return std::string("И НАЖМИТЕ ENTER"_cp); }
std::string PickPrompt() { return PickPromptFirst() + " " + PickPromptSecond(); }

void ListEngine::AddFields(screen::WindowDef& w, int first_row, int bar_col, uint8_t bar_colour, int stop_row,
                           int stop_col) {
  window_ = &w;
  w.StopField(stop_row, stop_col);
  w.StopField(stop_row, stop_col);
  screen::Group lines = w.Repeat(s_.page_size, 1, 1, 0, screen::IndexVar(&BarRow));
  list_field_ = w.ListField(first_row, bar_col, s_.scroll_cols, lines, bar_colour);
  // A record with a blank text must be reachable, to be renamed or deleted;
  // and a page of such rows must wait for a key like any other: the list
  // field completes without one only on an empty page.
  w.ListEntries(list_field_, [this] { return PageTable.RECORDS(); });
  if (s_.row_fields.empty()) {
    row_display_ = w.Display(first_row, bar_col + 1, s_.text_width, screen::kAsUnder, lines);
    return;
  }
  row_displays_.clear();
  for (const RowField& f : s_.row_fields)
    row_displays_.push_back(w.Display(first_row, f.col, f.width, screen::kAsFirstElement, lines));
}

// Shows the first page and then handles one completed field per pass. Every way out is a break, so
// that Leave always frees the page table and ends the caching.
void ListEngine::Run() {
  data::ProgramState& st = data::State();
  if (s_.clear_cancelled) st.PickCancelled = 0;
  SavedAction = st.BrowseAction;
  screen::OPEN(*window_);
  if (Picker()) {
    for (const PromptLine& line : s_.prompt) {
      screen::SETCOLOR(14, 7);
      screen::SHOW(line.row, line.col, screen::Center(line.text, line.width));
      screen::SETCOLOR();
    }
  }
  screen::SETCURSOR();
  PageTable.row.RowPointer = 1;
  BarRow = 1;
  ListTop = screen::ROW(list_field_);
  ListLeft = screen::COL(list_field_);
  ListHasRows = 1;
  if (s_.cached) files::CACHE(*s_.key, kCacheAmount);
  BarRow = 1;
  FirstPage();

  for (;;) {
    // ListKey and the actions it calls may change BrowseAction, so each pass starts from the value
    // found on entry.
    st.BrowseAction = SavedAction;
    if (s_.show_header) s_.show_header();
    screen::ArmExitKeys();
    // Under this colour the bar is white on magenta.
    screen::SETCOLOR(13, 15);
    screen::ACCEPT();
    screen::SETCOLOR();
    const int key = screen::KEYCODE();
    const int field = screen::FIELD();
    if (key == kCtrlEsc) break;  // PickCancelled stays as it is
    // Outside the list, Ctrl-Enter completes the remaining fields and returns to ACCEPT; on the
    // list it goes to ListKey and counts as Enter.
    if (key == kCtrlEnter && field != list_field_) {
      screen::CompleteAllFields();
      continue;
    }
    if (field == 1) {
      // EmptyPage selects this field after clearing ListHasRows, and the loop then ends here
      // whatever the key.
      if (key == kEsc || ListHasRows == 0) {
        st.PickCancelled = 1;
        break;
      }
    } else if (field == 2) {
      if (key == kEsc) {
        st.PickCancelled = 1;
        screen::SELECT(screen::kFieldBefore);
      } else {
        screen::SELECT(list_field_);
      }
    } else if (field == list_field_) {
      // ListKey is called only with at least one row in the page table. Either function returns
      // true to end the loop.
      if (PageTable.RECORDS() == 0 ? EmptyPage() : ListKey(key)) break;
    }
  }
  Leave();
}

bool ListEngine::ListKey(int key) {
  data::ProgramState& st = data::State();
  switch (key) {
    case kEnter:
    case kCtrlEnter:
      CurrentRow();
      if (files::ERRORCODE() != 0) {
        // The record went meanwhile (another workstation): no choice, and
        // the page is read again from the key value left in the buffer.
        TargetRecord = files::POINTER(*s_.file);
        PageAtRecord();
        return false;
      }
      if (Picker()) {
        s_.take_result();
        return true;
      }
      st.BrowseAction = data::ActionChange;
      s_.take_result();
      if (s_.enter_action) s_.enter_action();
      // An action that leaves ActionNone behind makes the page be read again around the file's
      // current record. With any other value the page stays as it is.
      if (st.BrowseAction == data::ActionNone) {
        TargetRecord = files::POINTER(*s_.file);
        PageAtRecord();
      }
      return false;
    case kDown:
      AfterLastRow();
      ReadNext();
      // At the end of the file no row is read, and neither the screen nor the bar changes.
      if (RowRead == 1) {
        screen::SCROLL(ListTop, ListLeft, s_.scroll_rows, s_.scroll_cols, screen::ROWS(list_field_));
        PageTable.GET(PageTable.RECORDS());
        ShowRow();
      }
      return false;
    case kUp:
      BeforeFirstRow();
      ReadPrevious();
      if (RowRead == 1) {
        // The negative count scrolls the other way, making room at the top for row 1.
        screen::SCROLL(ListTop, ListLeft, s_.scroll_rows, s_.scroll_cols, -screen::ROWS(list_field_));
        PageTable.GET(1);
        ShowRow();
      }
      return false;
    case kPgDn:
      AfterLastRow();
      FillForward();
      return false;
    case kPgUp:
      BeforeFirstRow();
      PageBack();
      return false;
    case kCtrlPgDn:
      LastPage();
      // The last page may hold fewer than page_size rows, so the bar goes by the table's count.
      BarRow = static_cast<uint8_t>(PageTable.RECORDS());
      return false;
    case kCtrlPgUp:
      FirstPage();
      BarRow = 1;
      return false;
    default:
      if (!Picker() && s_.other_key) s_.other_key(key);
      return false;
  }
}

// A picker with nothing to pick counts as cancelled. Otherwise the insert action gets a chance to
// add a record, and the list gives up only if the first page is still empty afterwards.
bool ListEngine::EmptyPage() {
  data::ProgramState& st = data::State();
  if (Picker()) {
    st.PickCancelled = 1;
    return true;
  }
  if (s_.insert_action) s_.insert_action();
  TargetRecord = files::POINTER(*s_.file);
  FirstPage();
  if (PageTable.RECORDS() == 0) {
    ListHasRows = 0;
    st.PickCancelled = 1;
    screen::SELECT(1);
  }
  return false;
}

void ListEngine::Leave() {
  PageTable.FREE();
  if (s_.cached) files::UNCACHE(*s_.key);
}

}  // namespace lists
