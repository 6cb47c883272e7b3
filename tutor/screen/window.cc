/*
 * Builds window definitions item by item and passes display values on to the screen while their
 * window is open. The setters and add calls only fill the WindowData behind data_; drawing from
 * here happens in DisplayField::Set, once it finds the window on the open stack. Order matters: a
 * group must come from Repeat before an item can link to it, and a list field must exist before
 * ListEntries can name it.
 */
#include "tutor/screen/window.h"

#include "tutor/screen/detail/state.h"
#include "tutor/screen/detail/window_data.h"

namespace screen {

namespace {

// Expands the run-length form: 0xFF c n stands for n copies of c.
std::string Expand(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A 0xFF without two bytes after it is copied as an ordinary character. The count is read as
    // unsigned, so a count byte of 0xC8 gives 200 copies.
    if (static_cast<uint8_t>(text[i]) == 0xFF && i + 2 < text.size()) {
      out.append(static_cast<uint8_t>(text[i + 2]), text[i + 1]);
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// A group handle must come from this window's Repeat; a list needs one.
void CheckGroup(const WindowData& d, Group g, bool required) {
  // Ids start at 0, so an id equal to the number of groups is already out of range. The default id
  // -1 means no link and passes unless a group is required.
  if ((required && g.id < 0) || g.id >= static_cast<int>(d.groups.size()))
    throw FatalError("an item is linked to a repeat group that the window does not have");
}

}  // namespace

std::string Run(char c, int n) {
  std::string out;
  while (n > 0) {
    // The count must fit in one byte, so a longer run is split: 300 becomes a run of 255 and one
    // of 45. Zero or negative n gives an empty string.
    int chunk = n > 255 ? 255 : n;
    out += '\xFF';
    out += c;
    out += static_cast<char>(chunk);
    n -= chunk;
  }
  return out;
}

WindowDef::WindowDef(std::string_view name, int rows, int cols)
    : data_(std::make_unique<WindowData>()) {
  data_->name = std::string(name);
  data_->rows = rows;
  data_->cols = cols;
}
// A move hands over the same heap object, so DisplayField handles, which point at the WindowData
// and not at the WindowDef, still work afterwards.
WindowDef::WindowDef(WindowDef&&) noexcept = default;
WindowDef& WindowDef::operator=(WindowDef&&) noexcept = default;
WindowDef::~WindowDef() = default;

WindowDef& WindowDef::At(int row, int col) {
  data_->row = row;
  data_->col = col;
  return *this;
}
WindowDef& WindowDef::Colour(uint8_t attr) {
  data_->colour = attr;
  return *this;
}
WindowDef& WindowDef::Border(uint8_t colour) {
  data_->border = colour;
  return *this;
}
WindowDef& WindowDef::Area(int row, int col, int rows, int cols, uint8_t attr) {
  data_->areas.push_back({row, col, rows, cols, attr});
  return *this;
}
WindowDef& WindowDef::Text(int row, int col, int colour, std::string_view cp866, Group g) {
  CheckGroup(*data_, g, false);
  data_->texts.push_back({row, col, colour, Expand(cp866), g.id});
  return *this;
}
Group WindowDef::Repeat(int down, int across, int row_step, int col_step, IndexVar index) {
  // Counts below 1 are raised to 1, so a group has at least one element.
  data_->groups.push_back({down < 1 ? 1 : down, across < 1 ? 1 : across, row_step, col_step, index});
  return Group{static_cast<int>(data_->groups.size()) - 1};
}
DisplayField WindowDef::Display(int row, int col, int width, int colour, Group g) {
  CheckGroup(*data_, g, false);
  data_->displays.push_back({row, col, width, colour, g.id, std::string()});
  // The handle keeps an index because a later Display may reallocate the vector and move the
  // items.
  return DisplayField(data_.get(), static_cast<int>(data_->displays.size()) - 1);
}

int WindowDef::StopField(int row, int col) {
  FieldItem f;
  f.kind = FieldKind::kStop;
  f.row = row;
  f.col = col;
  data_->fields.push_back(std::move(f));
  // After the push the count is the new field's own number, since numbering starts at 1.
  return Fields();
}

int WindowDef::EntryField(int row, int col, Picture pic, uint8_t normal, uint8_t editing, Var var,
                          std::string_view help, int esc_to) {
  FieldItem f;
  f.kind = FieldKind::kEntry;
  f.row = row;
  f.col = col;
  f.width = pic.width;
  f.pic = pic;
  f.normal = normal;
  f.editing = editing;
  f.var = var;
  f.help = std::string(help);
  f.esc_to = esc_to;
  data_->fields.push_back(std::move(f));
  return Fields();
}

int WindowDef::MenuField(Var var, std::vector<MenuItemDef> items) {
  FieldItem f;
  f.kind = FieldKind::kMenu;
  f.var = var;
  f.items = std::move(items);
  if (!f.items.empty()) {
    // The field takes its place and width from the first item; with no items they keep their
    // defaults.
    f.row = f.items[0].row;
    f.col = f.items[0].col;
    f.width = f.items[0].width;
  }
  data_->fields.push_back(std::move(f));
  return Fields();
}

int WindowDef::ListField(int row, int col, int width, Group g, uint8_t selected, int esc_to) {
  CheckGroup(*data_, g, true);
  FieldItem f;
  f.kind = FieldKind::kList;
  f.row = row;
  f.col = col;
  f.width = width;
  f.group = g.id;
  f.editing = selected;
  f.esc_to = esc_to;
  data_->fields.push_back(std::move(f));
  return Fields();
}

WindowDef& WindowDef::ListEntries(int list_field, std::function<int()> entries) {
  // The range is tested first, so the lookup that follows cannot index outside the vector.
  if (list_field < 1 || list_field > Fields() ||
      data_->fields[static_cast<std::size_t>(list_field - 1)].kind != FieldKind::kList)
    throw FatalError("ListEntries names no list field");
  data_->fields[static_cast<std::size_t>(list_field - 1)].entries = std::move(entries);
  return *this;
}

int WindowDef::ConfirmField(int row, int col, std::string_view prompt, uint8_t colour) {
  FieldItem f;
  f.kind = FieldKind::kConfirm;
  f.row = row;
  f.col = col;
  f.prompt = std::string(prompt);
  f.width = static_cast<int>(prompt.size());
  f.normal = colour;
  data_->fields.push_back(std::move(f));
  return Fields();
}

int WindowDef::Fields() const { return static_cast<int>(data_->fields.size()); }
const std::string& WindowDef::Name() const { return data_->name; }

void DisplayField::Set(std::string_view cp866) {
  if (!window_) return;
  DisplayItem& item = window_->displays[static_cast<std::size_t>(index_)];
  // Stored before the search, so a value set while the window is closed is kept for later.
  item.value = std::string(cp866);
  // Written in the topmost open instance of its window, if it is open.
  auto& stack = detail::S().stack;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if ((*it)->def == window_) {
      detail::DrawDisplay(**it, item);
      break;
    }
  }
}

void DisplayField::Set(long value, Picture pic) { Set(pic.Format(value)); }

const std::string& DisplayField::Value() const {
  // Static, so that the reference returned for an unattached handle stays valid.
  static const std::string kNone;
  return window_ ? window_->displays[static_cast<std::size_t>(index_)].value : kNone;
}

}  // namespace screen
