// The scrolling list engine shared by every list of KV: one page of records
// of one data file in the order of one key, optionally filtered, kept in a
// PageTable and read a row or a page at a time around the rows shown.
//
// A list procedure keeps one ListEngine for the run (its variables live
// as long as the procedure's own), adds the engine's fields to its window
// with AddFields, and calls Run inside its screen::Procedure guard.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "tutor/files/data_file.h"
#include "tutor/files/fields.h"
#include "tutor/lists/memory_table.h"
#include "tutor/screen/screen.h"

namespace lists {

// A component of a list key in F's buffer, and its value copied into a row
// (the pupil list's key has a text component). The accessor is held by
// reference: accessors cannot be assigned, and each is a member of its file.
using KeyField = std::variant<std::reference_wrapper<const files::LongField>,
                              std::reference_wrapper<const files::StringField>>;
using KeyValue = std::variant<int32_t, std::string>;

// One list line.
struct PageRow {
  uint32_t RowPointer = 0;        // the record's number in the data file
  std::string RowText;            // what the line shows, code page 866
  std::vector<KeyValue> RowKey;   // the record's list-key fields, in key order
};

// One line of the pick prompt, shown in 14 on 7 centred in its width.
struct PromptLine {
  int row, col, width;
  std::string text;  // code page 866
};

// "ВЫБЕРИТЕ КЛАВИШАМИ ↑↓ И НАЖМИТЕ ENTER" (the arrows are 0x18 and 0x19).
std::string PickPrompt();
// Its two halves, for a prompt on two lines: up to the arrows, and the rest.
std::string PickPromptFirst();
std::string PickPromptSecond();

// One display field of a list line, in a list whose lines show several
// values side by side (the results lists: a date, a name, a verdict).
struct RowField {
  int col;    // window column
  int width;
};

// What makes one list differ from another.
struct ListSettings {
  files::DataFile* file = nullptr;
  const files::Key* key = nullptr;
  std::vector<KeyField> key_fields;          // the components of `key`
  bool cached = false;                       // CACHE(key, 0.25) while the list runs
  std::function<bool()> passes;              // on F's buffer; empty: every record
  std::function<std::string()> row_text;     // from F's buffer
  int text_width = 50;
  // The display fields of a line. Empty: one field of text_width, one
  // column right of the bar, written in the colours of the cells under it.
  // Given: RowText is the fields' texts one after the other, each as wide
  // as its field, and each field stands at its own column (the first may be
  // the bar's own) in the colour that the first list line has at that
  // column once the window is open with its colour areas painted.
  std::vector<RowField> row_fields;
  int page_size = 6;
  int scroll_rows = 6;
  int scroll_cols = 52;  // also the bar's width
  uint8_t* pick_flag = nullptr;              // 1: picker mode
  std::function<void()> take_result;         // result variable := F's number field
  std::vector<PromptLine> prompt;            // shown in picker mode; empty: none
  std::function<void()> show_header;         // at the top of every pass
  bool clear_cancelled = false;              // PickCancelled := 0 on entry
  // Maintenance mode (pick flag 0). enter: BrowseAction is 2 and the result
  // variable set; insert: the empty page; other_key: any other key that ends
  // the list field (Ins, Del, characters), with the code.
  std::function<void()> enter_action;
  std::function<void()> insert_action;
  std::function<void(int)> other_key;
};

class ListEngine {
 public:
  explicit ListEngine(ListSettings settings);

  // Adds, in this order, the two stop fields (1 and 2, both at window row
  // stop_row, column stop_col; they show nothing), the repeat group of
  // page_size lines from window row first_row, the list field with its bar at
  // bar_col (scroll_cols wide, Esc to the field before) and the row's
  // display fields (row_fields; without them one field one column right of
  // the bar). Every line that holds a row can carry the bar, blank or not;
  // the lines below the last row cannot. The engine keeps the window's
  // address: it must stay in place (not be moved) while in use.
  void AddFields(screen::WindowDef& w, int first_row, int bar_col, uint8_t bar_colour, int stop_row = 0,
                 int stop_col = 0);

  // The whole list: opens the window, runs the key loop, returns when the
  // list is left (the caller's guard closes the window).
  void Run();

  // The routines, on the engine's own variables.
  void FirstPage();
  void LastPage();
  void PageAtRecord();
  void FillForward();
  void PageBack();
  void AfterLastRow();
  void BeforeFirstRow();
  void ReadNext();
  void ReadPrevious();
  void ShowPage();
  void RowFromRecord();
  void KeyFromRow();
  void ShowRow();
  void CurrentRow();
  void RefreshFromTop();

  // The list's own variables.
  MemoryTable<PageRow> PageTable;
  int16_t SavedAction = 0;
  uint8_t BarRow = 1;
  int ListTop = 0, ListLeft = 0;
  uint8_t RowRead = 0;
  int64_t TargetRecord = 0;
  int32_t ListHasRows = 1;

  const ListSettings& settings() const { return s_; }
  int list_field() const { return list_field_; }

 private:
  bool Picker() const { return s_.pick_flag && *s_.pick_flag == 1; }
  bool Passes() const { return !s_.passes || s_.passes(); }
  // The key fields at their lowest or highest values.
  void SetKeyFields(bool highest);
  // The list field's keys; true when the list is left.
  bool ListKey(int key);
  // The list field ended on an empty page; true when the list is left.
  bool EmptyPage();
  void Leave();

  ListSettings s_;
  screen::WindowDef* window_ = nullptr;
  int list_field_ = 0;
  screen::DisplayField row_display_;
  std::vector<screen::DisplayField> row_displays_;  // one per row_fields entry
};

}  // namespace lists
