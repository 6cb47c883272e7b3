#include "tutor/classes/record_form.h"

#include <cstring>
#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/keys.h"
#include "tutor/data/program_state.h"
#include "tutor/files/errors.h"
#include "tutor/files/statements.h"
#include "tutor/lists/memory_table.h"

namespace classes {

using namespace pc::key;
using namespace pc::literals;

namespace {

constexpr int kMessageWidth = 30;
constexpr int kNameField = 2;
constexpr int kWriteField = 3;
constexpr int kConfirmField = 4;
using files::kDuplicate;
using files::kHeld;
using files::kNotFound;
constexpr double kNoWait = 0.1;
constexpr double kTakeOver = 120;

constexpr int kFormRows = 8;
constexpr char kUpperHalf = "▀"_cp[0];

constexpr std::string_view kWillAdd = "ЗАПИСЬ БУДЕТ ДОБАВЛЕНА"_cp;
constexpr std::string_view kWillChange = "ЗАПИСЬ БУДЕТ ИЗМЕНЕНА "_cp;
constexpr std::string_view kPressEnter = "ДЛЯ УДАЛЕНИЯ НАЖМИТЕ-ENTER"_cp;
constexpr std::string_view kLocked = "ЗАПИСЬ ЗАБЛОКИРОВАНА!"_cp;

void SetMessage(std::string_view text) {
  auto& m = data::State().FormMessage;
  const std::size_t n = std::min(text.size(), m.size());
  std::memcpy(m.data(), text.data(), n);
  std::memset(m.data() + n, ' ', m.size() - n);
}

std::string_view Message() {
  const auto& m = data::State().FormMessage;
  return {m.data(), m.size()};
}

// GET by record number under a hold that does not wait; when another
// workstation holds the record, a wait without a limit that takes the
// record over after 120 seconds.
void GetHeld(files::DataFile& f, uint32_t n) {
  files::HOLD(f, kNoWait);
  files::GET(f, n);
  if (files::ERRORCODE() == kHeld) {
    files::LOCKWAIT(kTakeOver);
    files::HOLD(f);
    files::GET(f, n);
    // LOCKWAIT must not hide the result of the GET, so its code is kept and posted again for
    // WriteStep to read.
    const int code = files::ERRORCODE();
    files::LOCKWAIT();
    files::Post(code);
  }
}

}  // namespace

RecordForm::RecordForm(const FormLayout& l, FormSpec spec)
    : spec_(std::move(spec)), entry_width_(l.entry_width), window_(l.name, kFormRows, l.cols) {
  const uint8_t frame = screen::Attr(15, 3);
  const uint8_t plain = screen::Attr(0, 3);
  screen::WindowDef& w = window_;
  w.At(l.top, l.left).Colour(plain);
  // The title stands between two blanks in the top line.
  const int title_len = static_cast<int>(l.title.size());
  screen::AddBox(w, {.rows = kFormRows,
                     .cols = l.cols,
                     .colour = frame,
                     .separators = {4},
                     .inside = '\0',
                     .gap_col = l.title_col - 1,
                     .gap_width = title_len + 2});
  w.Text(1, l.title_col, plain, l.title);
  // The message line and the entry field stand on a shadow: a half block
  // after the field's end and a row of upper half blocks under it.
  const int m = l.message_col;
  message_ = w.Display(2, m, kMessageWidth, screen::Attr(15, 4));
  w.Text(2, m + kMessageWidth, plain, "▄"_cp);
  w.Text(3, m + 1, plain, std::string(static_cast<std::size_t>(kMessageWidth), kUpperHalf));
  w.Text(5, l.label_col, screen::Attr(11, 3), l.label);
  const int e = l.entry_col, n = l.entry_width;
  w.Text(6, e + n, plain, "▄"_cp);
  w.Text(7, e + 1, plain, std::string(static_cast<std::size_t>(n), kUpperHalf));
  w.StopField(2, m + kMessageWidth);
  w.EntryField(6, e, screen::Picture::Text(n), plain, screen::Attr(15, 1), screen::Var(spec_.entry, n));
  w.StopField(6, e + n);
  w.ConfirmField(6, e + n, "", plain);
}

void RecordForm::ShowFormMessage() {
  // While ACCEPT works through the fields under the completing flag the
  // line keeps what it shows.
  if (screen::FIELD() > 1 && screen::KEYCODE() == 0 && screen::NEXTFIELD() > screen::FIELD()) return;
  message_ = Message();
}

bool RecordForm::NameBlank() const {
  const std::string_view name(spec_.entry, static_cast<std::size_t>(entry_width_));
  return name.find_first_not_of(' ') == std::string_view::npos;
}

void RecordForm::Run() {
  screen::Procedure scope;
  data::ProgramState& st = data::State();
  files::DataFile& f = *spec_.file;
  struct Free {
    lists::MemoryTable<std::vector<uint8_t>>& t;
    ~Free() { t.FREE(); }
  } free_on_return{copies_};
  screen::OPEN(window_);
  screen::SETCURSOR();
  copies_.row.assign(f.record(), f.record() + f.record_size());
  copies_.ADD();
  int form_action = st.BrowseAction;
  if (st.BrowseAction == data::ActionAdded) {
    // The list added the record: it is rewritten, and shown as an insert.
    form_action = data::ActionChange;
    st.BrowseAction = data::ActionInsert;
  }
  screen::DISPLAY();
  const uint32_t form_record = form_action == data::ActionInsert ? 0 : files::POINTER(f);

  for (;;) {
    SetMessage(screen::Center(Message(), kMessageWidth));
    ShowFormMessage();
    screen::ArmExitKeys();
    screen::ACCEPT();
    const int key = screen::KEYCODE();
    const int field = screen::FIELD();
    if (key == kCtrlEsc) return;
    switch (st.BrowseAction) {
      case data::ActionInsert: SetMessage(kWillAdd); break;
      case data::ActionChange: SetMessage(kWillChange); break;
      case data::ActionDelete: SetMessage(kPressEnter); break;
      default: break;
    }
    if (key == kCtrlEnter) {
      if (field == kConfirmField) {
        screen::SELECT(kWriteField);
      } else {
        screen::CompleteAllFields();
      }
      continue;
    }
    if (field == 1) {
      if (key == kEsc) return;
      // A deletion offers only the confirm field.
      if (st.BrowseAction == data::ActionDelete) screen::SELECT(kConfirmField);
    } else if (field == kNameField) {
      // A blank name is refused: on a list its line could not be told from
      // an empty one. A deletion never asks for the name.
      if (st.BrowseAction != data::ActionDelete && NameBlank()) {
        screen::BEEP();
        screen::SELECT(kNameField);
      }
    } else if (field == kConfirmField) {
      if (key == kEnter) screen::SELECT(kWriteField);
      else screen::BEEP();
    } else if (field == kWriteField) {
      if (WriteStep(form_action, form_record)) return;
    }
  }
}

bool RecordForm::WriteStep(int& form_action, uint32_t form_record) {
  data::ProgramState& st = data::State();
  files::DataFile& f = *spec_.file;
  const std::size_t size = f.record_size();
  if (screen::KEYCODE() == 0) {
    ShowFormMessage();
    screen::SELECT(screen::kCurrentField);
  }
  if (st.BrowseAction == data::ActionChange || st.BrowseAction == data::ActionDelete) {
    // Row 2 is put in at its place: after a conflict the old row 2 stays
    // behind it, never read again.
    copies_.row.assign(f.record(), f.record() + size);
    copies_.ADD(2);
    copies_.GET(1);
    // Reads over the buffer, so the user's version had to go into row 2 first; copies_.row now
    // holds row 1 for the comparison.
    GetHeld(f, form_record);
    const int code = files::ERRORCODE();
    if (code == kNotFound && st.BrowseAction == data::ActionDelete) {
      files::RELEASE(f);
      st.BrowseAction = data::ActionNone;
      return true;
    }
    if (code == kNotFound) {
      // The record was deleted meanwhile: the change becomes an ADD of the user's version.
      form_action = data::ActionInsert;
    } else if (std::memcmp(f.record(), copies_.row.data(), size) != 0) {
      // Another workstation changed the record: what is stored is shown.
      SetMessage(kLocked);
      screen::SELECT(kNameField);
      screen::BEEP();
      files::RELEASE(f);
      // The stored version replaces row 1, the row last fetched, so confirming again passes unless
      // the record has changed once more.
      copies_.row.assign(f.record(), f.record() + size);
      copies_.PUT();
      screen::DISPLAY();
      return false;
    }
    // Brings the user's version back from row 2; otherwise PUT would write the record just read.
    copies_.GET(2);
    std::memcpy(f.record(), copies_.row.data(), size);
    copies_.DELETE();
  }
  if (spec_.before_write) spec_.before_write();
  switch (form_action) {
    case data::ActionInsert: files::ADD(f); break;
    case data::ActionChange: files::PUT(f); break;
    case data::ActionDelete: files::DELETE(f); break;
    default: break;
  }
  const int code = files::ERRORCODE();
  if (code == kDuplicate) {
    SetMessage(files::ERROR());
    screen::SELECT(kNameField);
    // A hold is let go before the user goes back to typing.
    if (st.BrowseAction == data::ActionChange) files::RELEASE(f);
    return false;
  }
  if (code != 0) {
    const int a = st.BrowseAction;
    // Actions 1 to 3 index the texts from 0: a change, 2, takes stop_subject[1].
    std::string subject = a >= 1 && a <= 3 ? std::string(spec_.stop_subject[a - 1]) : std::string();
    // Enter on the stop screen goes on as if the write had been done.
    screen::STOP("Error: " + files::ERROR() + " " + subject);
  }
  st.BrowseAction = data::ActionNone;
  return true;
}

}  // namespace classes
