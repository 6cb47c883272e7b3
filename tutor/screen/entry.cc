// The entry field's editor.
#include <string>

#include "pc/keys.h"
#include "pc/video.h"
#include "tutor/screen/detail/cells.h"
#include "tutor/screen/detail/state.h"
#include "tutor/screen/ops.h"

namespace screen::detail {

namespace {

// The field's help name and the text cursor apply while it is edited.
struct EditingScope {
  // The initialiser copies the old help pointer before the body overwrites it. Only pointers are
  // kept, so the string passed in must outlive the scope.
  explicit EditingScope(const std::string* help) : saved_help(S().field_help) {
    const pc::VideoState& v = pc::Video::Get().State();
    visible = v.cursor_visible;
    row = v.cursor_row;
    col = v.cursor_col;
    S().field_help = help;
  }
  // Runs on each return from EditEntry, after the final redraw has been made, so the help name and
  // the cursor's place and visibility go back to what the caller had.
  ~EditingScope() {
    S().field_help = saved_help;
    pc::Video::Get().SetCursor(row, col);
    pc::Video::Get().ShowCursor(visible != 0);
  }
  const std::string* saved_help;
  uint8_t visible, row, col;
};

// Codes above 255, which no text cell can hold, are refused before the picture is looked at. The
// test sees the key alone and not its position, so a number field takes a minus or a space in any
// column.
bool Accepts(const Picture& pic, int key) {
  if (key < 32 || key > 255) return false;
  if (pic.kind == Picture::Kind::kNumber) return (key >= '0' && key <= '9') || key == '-' || key == ' ';
  return true;
}

// One run of an entry field: the text being edited and the cursor in it.
class EntryEditor {
 public:
  EntryEditor(OpenWindow& w, int n)
      : w_(w),
        f_(w.def->fields[static_cast<std::size_t>(n - 1)]),
        row_(ScreenRow(w, f_.row)),
        col_(ScreenCol(w, f_.col)),
        width_(f_.width),
        text_(EntryText(w, f_)) {  // editing starts from what the field shows
    const int current = CurrentColour();
    edit_attr_ = current >= 0 ? Exchanged(current) : f_.editing;
    rest_attr_ = current >= 0 ? static_cast<uint8_t>(current) : f_.normal;
  }

  bool Run(bool* alerted);

 private:
  // Stores the text in the variable and shows the variable.
  bool Complete();
  // Esc drops the edit: the field shows its variable again.
  bool DropEdit();
  // Up and Shift+Tab keep the edit on the screen, not in the variable.
  bool KeepEditShown();
  void MoveLeft();
  void MoveRight();
  void MoveToEnd();
  void Backspace();
  void DeleteAtCursor();
  void Type(int key);
  // The editing keys; false for a key that ends the field (`result` is the
  // editor's answer).
  bool Edit(int key, bool& result);

  OpenWindow& w_;
  const FieldItem& f_;
  const int row_, col_, width_;
  uint8_t edit_attr_, rest_attr_;
  std::string text_;
  int pos_ = 0;
};

bool EntryEditor::Complete() {
  f_.var.Assign(text_);
  DrawEntry(w_, f_, rest_attr_, f_.var.Value(f_.pic));
  return true;
}

bool EntryEditor::DropEdit() {
  DrawEntry(w_, f_, rest_attr_, f_.var.Value(f_.pic));
  return false;
}

bool EntryEditor::KeepEditShown() {
  DrawEntry(w_, f_, rest_attr_, text_);
  return false;
}

void EntryEditor::MoveLeft() {
  if (pos_ > 0) --pos_;
  else WarningBeep();
}

void EntryEditor::MoveRight() {
  if (pos_ < width_ - 1) ++pos_;
  else WarningBeep();
}

// After the last non-blank character, on the last cell at most.
void EntryEditor::MoveToEnd() {
  const std::size_t last = text_.find_last_not_of(' ');
  pos_ = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
  if (pos_ > width_ - 1) pos_ = width_ - 1;
}

void EntryEditor::Backspace() {
  if (pos_ == 0) {
    WarningBeep();
    return;
  }
  --pos_;
  DeleteAtCursor();
}

// The rest of the text moves left; a blank comes in at the end.
void EntryEditor::DeleteAtCursor() {
  if (pos_ >= width_) {
    WarningBeep();
    return;
  }
  text_.erase(static_cast<std::size_t>(pos_), 1);
  text_.push_back(' ');
}

// Over the character at the cursor, or inserted there (the last one drops
// off).
void EntryEditor::Type(int key) {
  if (!Accepts(f_.pic, key) || pos_ >= width_) {
    WarningBeep();
    return;
  }
  if (S().insert_mode) {
    text_.insert(text_.begin() + pos_, static_cast<char>(key));
    text_.resize(static_cast<std::size_t>(width_));
  } else {
    text_[static_cast<std::size_t>(pos_)] = static_cast<char>(key);
  }
  ++pos_;
}

bool EntryEditor::Edit(int key, bool& result) {
  switch (key) {
    case pc::key::kEnter:
    case pc::key::kDown:
    case pc::key::kTab: result = Complete(); return false;
    case pc::key::kEsc: result = DropEdit(); return false;
    case pc::key::kUp:
    case pc::key::kShiftTab: result = KeepEditShown(); return false;
    case pc::key::kIns: S().insert_mode = !S().insert_mode; return true;
    case pc::key::kLeft: MoveLeft(); return true;
    case pc::key::kRight: MoveRight(); return true;
    case pc::key::kHome: pos_ = 0; return true;
    case pc::key::kEnd: MoveToEnd(); return true;
    case pc::key::kBackspace: Backspace(); return true;
    case pc::key::kDel: DeleteAtCursor(); return true;
    default: Type(key); return true;
  }
}

bool EntryEditor::Run(bool* alerted) {
  NoteArea(row_, col_, width_);
  if (w_.completing || width_ <= 0) return Complete();
  EditingScope scope(&f_.help);
  for (;;) {
    DrawEntry(w_, f_, edit_attr_, text_);
    SETCURSOR(row_, col_ + (pos_ < width_ ? pos_ : width_ - 1));
    int key = WaitKey();
    if (IsAlert(key)) {
      *alerted = true;
      key = pc::key::kEnter;
    }
    bool result = false;
    if (!Edit(key, result)) return result;
  }
}

}  // namespace

bool EditEntry(OpenWindow& w, int n, bool* alerted) { return EntryEditor(w, n).Run(alerted); }

}  // namespace screen::detail
