// The record form shared by the group form and the pupil form: a message
// line, one entry field and a confirm field, with the hold, the re-read and
// the comparison against the copy the form received before each write.
#pragma once

#include <functional>
#include <string_view>

#include <cstdint>
#include <vector>

#include "tutor/files/data_file.h"
#include "tutor/lists/memory_table.h"
#include "tutor/screen/screen.h"

namespace classes {

// Where one form's items stand (window rows and columns).
struct FormLayout {
  std::string_view name;
  int cols, top, left;
  std::string_view title;  // CP866, between two blanks in the top border
  int title_col;
  int message_col;         // the 30-wide message line on row 2
  std::string_view label;  // CP866, on row 5
  int label_col;
  int entry_col, entry_width;  // the entry field on row 6
};

struct FormSpec {
  files::DataFile* file = nullptr;
  char* entry = nullptr;             // the field edited, in the file's buffer
  std::string_view stop_subject[3];  // after "Error: ", the text and " ": add, change, delete
  std::function<void()> before_write;
};

// The form's window with its four fields: 1 stop, 2 entry, 3 stop, 4 confirm.
class RecordForm {
 public:
  RecordForm(const FormLayout& layout, FormSpec spec);
  // Works on the record in the buffer by BrowseAction (5, 2, 3 or 1); sets
  // BrowseAction to 0 once the write is done.
  void Run();

 private:
  void ShowFormMessage();
  // True when the name in the buffer is all blanks.
  bool NameBlank() const;
  // True when the form returns.
  bool WriteStep(int& form_action, uint32_t form_record);

  FormSpec spec_;
  int entry_width_;
  // CopyTable: whole records; row 1 is the ReferenceCopy.
  lists::MemoryTable<std::vector<uint8_t>> copies_;
  screen::WindowDef window_;
  screen::DisplayField message_;
};

}  // namespace classes
