// The page routines of the list engine: reading rows around the page and
// writing them on the list lines.
#include <limits>
#include <string>
#include <string_view>
#include <variant>

#include "tutor/files/errors.h"
#include "tutor/files/statements.h"
#include "tutor/lists/list_engine.h"

namespace lists {

using files::ERRORCODE;

ListEngine::ListEngine(ListSettings settings) : s_(std::move(settings)) {}

namespace {

// Merges the call operators of several lambdas into one overload set, so std::visit picks the
// lambda by the type of the field it holds.
template <typename... F>
struct Overload : F... {
  using F::operator()...;
};
// Lets Overload{...} deduce its bases from the lambdas given, whose types cannot be written out.
template <typename... F>
Overload(F...) -> Overload<F...>;

}  // namespace

// Assigning to a field writes F's buffer. A text component gets its full size of 0xFF or 0x00
// bytes, which leaves no tail to padding.
void ListEngine::SetKeyFields(bool highest) {
  for (const KeyField& k : s_.key_fields)
    std::visit(Overload{[&](const files::LongField& f) {
                          f = highest ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
                        },
                        [&](const files::StringField& f) {
                          f = std::string(f.size(), highest ? '\xFF' : '\0');
                        }},
               k);
}

void ListEngine::FirstPage() {
  PageTable.FREE();
  s_.file->ClearRecord();
  SetKeyFields(false);
  PageTable.row.RowPointer = 0;
  files::SET(*s_.key);
  for (int i = 1; i <= s_.page_size; ++i) {
    ReadNext();
    if (RowRead == 0) break;
  }
  BarRow = 1;
  ShowPage();
}

void ListEngine::LastPage() {
  const uint8_t bar = BarRow;
  PageTable.FREE();
  s_.file->ClearRecord();
  SetKeyFields(true);
  PageTable.row.RowPointer = std::numeric_limits<uint32_t>::max();
  files::SET(*s_.key);
  // ReadPrevious puts each row on top, so reading backwards still leaves the page in key order.
  for (int i = s_.page_size; i >= 1; --i) {
    ReadPrevious();
    if (RowRead == 0) break;
  }
  BarRow = bar;
  ShowPage();
}

void ListEngine::PageAtRecord() {
  files::SET(*s_.key, *s_.key, TargetRecord);
  if (TargetRecord == 0) {
    files::NEXT(*s_.file);
    // Only a record that was read is stepped back over: after a NEXT that
    // found nothing the position stays at the end, so that FillForward sees
    // the end at once and shows the last page.
    if (ERRORCODE() == 0) {
      TargetRecord = files::POINTER(*s_.file);
      // FillForward must read this same record again, as the first row of the page.
      files::SKIP(*s_.file, -1);
    }
  }
  PageTable.FREE();
  FillForward();
}

void ListEngine::FillForward() {
  const int n = PageTable.RECORDS();
  for (int i = 0; i < s_.page_size; ++i) {
    ReadNext();
    if (RowRead == 0) {
      // A page begun empty that meets the end is rebuilt from the end: topics 1 to 8 read from 5
      // give four rows, then LastPage shows 3 to 8. A page that had rows just slides by the rows
      // read.
      if (n == 0) return LastPage();
      break;
    }
  }
  ShowPage();
}

void ListEngine::PageBack() {
  for (int i = 0; i < s_.page_size; ++i) {
    ReadPrevious();
    if (RowRead == 0) break;
  }
  ShowPage();
}

// When the row's record is gone (deleted, or moved in key order, by another
// workstation), positioning at its entry lands on its neighbour, which the
// read takes: that record is the next row, so the position is put back for
// the next read to take it again.

void ListEngine::AfterLastRow() {
  PageTable.GET(PageTable.RECORDS());
  KeyFromRow();
  files::SET(*s_.key, *s_.key, PageTable.row.RowPointer);
  files::NEXT(*s_.file);
  if (ERRORCODE() == 0 && files::POINTER(*s_.file) != PageTable.row.RowPointer) files::SKIP(*s_.file, -1);
}

void ListEngine::BeforeFirstRow() {
  PageTable.GET(1);
  KeyFromRow();
  files::SET(*s_.key, *s_.key, PageTable.row.RowPointer);
  files::PREVIOUS(*s_.file);
  if (ERRORCODE() == 0 && files::POINTER(*s_.file) != PageTable.row.RowPointer) files::SKIP(*s_.file, 1);
}

void ListEngine::ReadNext() {
  RowRead = 0;
  for (;;) {
    if (files::EOF_(*s_.file)) return;
    files::NEXT(*s_.file);
    // A failed read leaves the buffer as it was: it must not become a row.
    if (ERRORCODE() != 0) return;
    if (Passes()) break;
  }
  RowRead = 1;
  RowFromRecord();
  // ADD makes the new entry current. Until the page is over-full, the GET below asks for entry 0
  // or less and leaves none current, so DELETE removes nothing; with seven rows for six lines it
  // takes entry 1. ERRORCODE may thus be nonzero after a good read: test RowRead.
  PageTable.ADD();
  // Only an over-full page has an entry there: its first row goes.
  PageTable.GET(PageTable.RECORDS() - s_.page_size);
  PageTable.DELETE();
}

void ListEngine::ReadPrevious() {
  RowRead = 0;
  for (;;) {
    if (files::BOF(*s_.file)) return;
    files::PREVIOUS(*s_.file);
    if (ERRORCODE() != 0) return;
    if (Passes()) break;
  }
  RowRead = 1;
  RowFromRecord();
  PageTable.ADD(1);
  PageTable.GET(s_.page_size + 1);
  PageTable.DELETE();
}

void ListEngine::ShowPage() {
  // BarRow counts the lines during drawing, so the bar's line is held here; the row of
  // TargetRecord takes it over.
  uint8_t keep = BarRow;
  const int rows = PageTable.RECORDS();
  for (int k = 1; k <= rows; ++k) {
    BarRow = static_cast<uint8_t>(k);
    PageTable.GET(k);
    ShowRow();
    if (PageTable.row.RowPointer == TargetRecord) keep = BarRow;
  }
  for (int k = rows + 1; k <= s_.page_size; ++k) {
    BarRow = static_cast<uint8_t>(k);
    screen::BLANK(screen::ROW(list_field_), screen::COL(list_field_), screen::ROWS(list_field_),
                  screen::COLS(list_field_));
  }
  BarRow = keep;
  // Good for one drawing; left set, it would pull the bar back to that record next time.
  TargetRecord = 0;
  s_.file->ClearRecord();
}

void ListEngine::RowFromRecord() {
  PageRow& r = PageTable.row;
  r.RowText = s_.row_text();
  r.RowKey.clear();
  for (const KeyField& k : s_.key_fields)
    r.RowKey.push_back(std::visit(Overload{[](const files::LongField& f) { return KeyValue(int32_t{f}); },
                                           [](const files::StringField& f) { return KeyValue(f.str()); }},
                                  k));
  r.RowPointer = files::POINTER(*s_.file);
}

void ListEngine::KeyFromRow() {
  const PageRow& r = PageTable.row;
  for (std::size_t i = 0; i < s_.key_fields.size() && i < r.RowKey.size(); ++i) {
    const KeyValue& v = r.RowKey[i];
    std::visit(Overload{[&](const files::LongField& f) {
                          if (auto* n = std::get_if<int32_t>(&v)) f = *n;
                        },
                        [&](const files::StringField& f) {
                          if (auto* t = std::get_if<std::string>(&v)) f = *t;
                        }},
               s_.key_fields[i]);
  }
}

void ListEngine::ShowRow() {
  if (row_displays_.empty()) {
    row_display_ = PageTable.row.RowText;
    return;
  }
  const std::string& text = PageTable.row.RowText;
  std::size_t at = 0;
  for (std::size_t i = 0; i < row_displays_.size(); ++i) {
    const auto width = static_cast<std::size_t>(s_.row_fields[i].width);
    row_displays_[i] = at < text.size() ? std::string_view(text).substr(at, width) : std::string_view();
    at += width;
  }
}

// ERRORCODE ends with the result of the file's GET, so a caller can tell when the record itself
// could not be read.
void ListEngine::CurrentRow() {
  PageTable.GET(BarRow);
  files::GET(*s_.file, static_cast<int64_t>(PageTable.row.RowPointer));
}

void ListEngine::RefreshFromTop() {
  // Has to come before FREE, which drops the entry. No NEXT follows SET here, so the first row is
  // read again, not passed over.
  PageTable.GET(1);
  KeyFromRow();
  files::SET(*s_.key, *s_.key, PageTable.row.RowPointer);
  PageTable.FREE();
  FillForward();
}

}  // namespace lists
