// The entry field's editor.
#include "pc/keys.h"
#include "pc/video.h"
#include "tutor/screen/detail/cells.h"
#include "tutor/screen/detail/state.h"
#include "tutor/screen/ops.h"

namespace screen::detail {

namespace {

// The field's help name and the text cursor apply while it is edited.
struct EditingScope {
  explicit EditingScope(const std::string* help) : saved_help(S().field_help) {
    const pc::VideoState& v = pc::Video::Get().State();
    visible = v.cursor_visible;
    row = v.cursor_row;
    col = v.cursor_col;
    S().field_help = help;
  }
  ~EditingScope() {
    S().field_help = saved_help;
    pc::Video::Get().SetCursor(row, col);
    pc::Video::Get().ShowCursor(visible != 0);
  }
  const std::string* saved_help;
  uint8_t visible, row, col;
};

bool Accepts(const Picture& pic, int key) {
  if (key < 32 || key > 255) return false;
  if (pic.kind == Picture::Kind::kNumber) return (key >= '0' && key <= '9') || key == '-' || key == ' ';
  return true;
}

}  // namespace

bool EditEntry(OpenWindow& w, int n, bool* alerted) {
  const FieldItem& f = w.def->fields[static_cast<std::size_t>(n - 1)];
  const int row = ScreenRow(w, f.row), col = ScreenCol(w, f.col), width = f.width;
  const int current = CurrentColour();
  const uint8_t edit_attr = current >= 0 ? Exchanged(current) : f.editing;
  const uint8_t rest_attr = current >= 0 ? static_cast<uint8_t>(current) : f.normal;
  std::string text = EntryText(w, f);  // editing starts from what the field shows
  NoteArea(row, col, width);

  auto complete = [&] {
    f.var.Assign(text);
    DrawEntry(w, f, rest_attr, f.var.Value(f.pic));
    return true;
  };
  if (w.completing || width <= 0) return complete();

  EditingScope scope(&f.help);
  int pos = 0;
  for (;;) {
    DrawEntry(w, f, edit_attr, text);
    SETCURSOR(row, col + (pos < width ? pos : width - 1));
    int key = WaitKey();
    if (IsAlert(key)) {
      *alerted = true;
      key = pc::key::kEnter;
    }
    switch (key) {
      case pc::key::kEnter:
      case pc::key::kDown:
      case pc::key::kTab:
        return complete();
      case pc::key::kEsc:
        // Esc drops the edit: the field shows its variable again.
        DrawEntry(w, f, rest_attr, f.var.Value(f.pic));
        return false;
      case pc::key::kUp:
      case pc::key::kShiftTab:
        DrawEntry(w, f, rest_attr, text);
        return false;
      case pc::key::kIns:
        S().insert_mode = !S().insert_mode;
        break;
      case pc::key::kLeft:
        if (pos > 0) --pos;
        else WarningBeep();
        break;
      case pc::key::kRight:
        if (pos < width - 1) ++pos;
        else WarningBeep();
        break;
      case pc::key::kHome:
        pos = 0;
        break;
      case pc::key::kEnd: {
        std::size_t last = text.find_last_not_of(' ');
        pos = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
        if (pos > width - 1) pos = width - 1;
        break;
      }
      case pc::key::kBackspace:
        if (pos == 0) {
          WarningBeep();
          break;
        }
        --pos;
        [[fallthrough]];
      case pc::key::kDel:
        if (pos >= width) {
          WarningBeep();
          break;
        }
        text.erase(static_cast<std::size_t>(pos), 1);
        text.push_back(' ');
        break;
      default:
        if (!Accepts(f.pic, key) || pos >= width) {
          WarningBeep();
          break;
        }
        if (S().insert_mode) {
          text.insert(text.begin() + pos, static_cast<char>(key));
          text.resize(static_cast<std::size_t>(width));
        } else {
          text[static_cast<std::size_t>(pos)] = static_cast<char>(key);
        }
        ++pos;
        break;
    }
  }
}

}  // namespace screen::detail
