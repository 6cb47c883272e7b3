// The group list, the group form and the delete warning on the headless
// machine, with a second file object as another workstation.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pc/dos_file.h"
#include "tutor/files/check.h"

#include "tutor/classes/group_list.h"
#include "tutor/classes/record_form.h"
#include "tutor/data/program_state.h"
#include "tutor/classes/test/classes_fixture.h"

namespace classes {
namespace {

using namespace pc::key;
using Strings = std::vector<std::string>;
using lists::testing::Padded;
using lists::testing::Snapshot;


// Runs GSPR on the fixture's shared files and reads what is on the screen at the last key wait.
// Keys already queued are used up without a recorded wait, and the Then steps run one per wait, in
// order. Run gives true when the procedure returned and false when it was left waiting for a key.
class GroupListTest : public testing::ClassesFixture {
 protected:
  // The form's window covers screen row 15, column 20.
  bool FormOpen() const { return Last().Text(15, 20, 1) == "╔"; }
  // The form's top left corner is at row 15, column 20, so its window row 2, column 7 is screen
  // row 16, column 26. Trailing blanks are cut but leading ones stay, so the expected texts show
  // how the message was centred.
  std::string Message() const { return At(16, 26, 30); }
  std::string Line(int k) const { return At(14 + k, 33, 15); }
  int BarLine() const { return Last().LineWith(kBar, 15, 32); }
};

TEST_F(GroupListTest, EmptyFileOpensTheFormForGroupOneAndEscRemovesIt) {
  Then([&] {
    EXPECT_TRUE(FormOpen());
    // The list stores group 1 with a blank name before the form opens, so the record is already in
    // the file while the name is still being typed. Esc has to take it out again.
    EXPECT_EQ(Groups(), Strings{"1:"});
    EXPECT_EQ(data::State().CurGroup, 1);
    // The text has 22 characters in a 30-wide line, which leaves 4 blanks on each side.
    EXPECT_EQ(Message(), "    ЗАПИСЬ БУДЕТ ДОБАВЛЕНА");
    h.keyboard.Push(kEsc);
  });
  EXPECT_TRUE(Run(GSPR));
  // The form was the only wait: after Esc the list returned instead of waiting with an empty page.
  EXPECT_EQ(waits.size(), 1u);
  EXPECT_TRUE(Groups().empty());
  EXPECT_EQ(data::State().PickCancelled, 1);
}

// With PickGroup set, an empty file leaves nothing to choose: no form opens, no key is read and no
// group is stored, but the caller still learns of it through PickCancelled.
TEST_F(GroupListTest, EmptyFilePickerReturnsAtOnce) {
  data::State().PickGroup = 1;
  EXPECT_TRUE(Run(GSPR));
  EXPECT_TRUE(waits.empty());
  EXPECT_TRUE(Groups().empty());
  EXPECT_EQ(data::State().PickCancelled, 1);
}

TEST_F(GroupListTest, PickerHandsBackTheChosenGroup) {
  AddGroup(1, "Первая");
  AddGroup(4, "Четвёртая");
  data::State().PickGroup = 1;
  EXPECT_TRUE(Run(GSPR, {kDown, kEnter}));
  EXPECT_EQ(data::State().CurGroup, 4);
  // The chosen record is also left in the GRU buffer, not just its number in CurGroup.
  EXPECT_EQ(int32_t{data::GRU.KG}, 4);
  EXPECT_EQ(data::State().PickCancelled, 0);
}

// The next number is the highest stored one plus one: 1, 2, 5 gives 6, and the gap at 3 and 4
// stays. Dropping or deleting group 6 makes 5 the highest again, so the next Ins gets 6 once more.
TEST_F(GroupListTest, NewNumbersFollowTheHighestAndAreNotReusedBelowIt) {
  AddGroup(1, "Первая");
  AddGroup(2, "Вторая");
  AddGroup(5, "Пятая");
  Then([&] { h.keyboard.Push(kIns); });
  Then([&] {
    EXPECT_EQ(data::State().CurGroup, 6);
    EXPECT_EQ(Groups(), (Strings{"1:Первая", "2:Вторая", "5:Пятая", "6:"}));
    h.keyboard.Push(kEsc);
  });
  Then([&] {
    EXPECT_EQ(Groups(), (Strings{"1:Первая", "2:Вторая", "5:Пятая"}));
    h.keyboard.Push(kIns);
  });
  Then([&] {
    EXPECT_EQ(data::State().CurGroup, 6);
    h.keyboard.Type("Шестая");
    h.keyboard.Push(kEnter);
  });
  Then([&] {
    EXPECT_FALSE(FormOpen());
    EXPECT_EQ(Groups(), (Strings{"1:Первая", "2:Вторая", "5:Пятая", "6:Шестая"}));
    // The page is rebuilt around the new group, which is highlighted.
    EXPECT_EQ(Line(BarLine()), "Шестая");
    // Del opens the deletion form and the queued Enter confirms it, so the next step already sees
    // the list.
    h.keyboard.Push({kDel, kEnter});
  });
  Then([&] {
    EXPECT_EQ(Groups(), (Strings{"1:Первая", "2:Вторая", "5:Пятая"}));
    h.keyboard.Push(kIns);
  });
  Finally([&] { EXPECT_EQ(data::State().CurGroup, 6); });
  EXPECT_FALSE(Run(GSPR));
  EXPECT_EQ(waits.size(), 7u);
}

TEST_F(GroupListTest, InsAndDelDoNothingInPickerMode) {
  AddGroup(1, "Первая");
  AddGroup(2, "Вторая");
  data::State().PickGroup = 1;
  EXPECT_FALSE(Run(GSPR, {kIns, kDel}));
  EXPECT_FALSE(FormOpen());
  EXPECT_EQ(Groups(), (Strings{"1:Первая", "2:Вторая"}));
  // Both keys were used up before this single wait, so a form opened by either would still be on
  // the screen here.
  EXPECT_EQ(waits.size(), 1u);
}

// The pupil's record refers to group 1, so Del shows a warning in place of the deletion form.
TEST_F(GroupListTest, DelOnAGroupWithPupilsShowsTheWarningAndKeepsIt) {
  AddGroup(1, "Первая");
  AddGroup(2, "Вторая");
  AddPupil(1, 7, "Иванов");
  Then([&] {
    const Snapshot& s = Last();
    // Above the highlighted line (screen row 15): rows 3-14, columns 20-60.
    EXPECT_EQ(s.Text(3, 20, 1), "╔");
    EXPECT_EQ(s.Text(3, 60, 1), "╗");
    EXPECT_EQ(s.Text(5, 20, 1), "╠");
    EXPECT_EQ(s.Text(14, 20, 1), "╚");
    EXPECT_EQ(s.Text(14, 60, 1), "╝");
    EXPECT_EQ(s.Text(4, 37, 9), "ВНИМАНИЕ!");
    EXPECT_EQ(s.Text(7, 36, 11), "НЕВОЗМОЖНО,");
    EXPECT_EQ(s.Text(11, 25, 33), "возможным, необходимо удалить ВСЕ");
    EXPECT_EQ(s.Text(12, 29, 25), "записи, связанные с этой!");
    for (auto [r, c] : {std::pair{3, 20}, {4, 21}, {4, 37}, {13, 59}, {14, 60}})
      EXPECT_EQ(s.Attr(r, c), 0x4F) << r << "/" << c;
    EXPECT_FALSE(FormOpen());
    // A key with no meaning of its own is enough to close the warning.
    h.keyboard.Push('x');
  });
  Finally([&] {
    EXPECT_NE(Last().Text(3, 20, 1), "╔");
    EXPECT_EQ(Line(1), "Первая");
    EXPECT_EQ(Line(2), "Вторая");
    EXPECT_EQ(BarLine(), 1);
  });
  EXPECT_FALSE(Run(GSPR, {kDel}));
  EXPECT_EQ(Groups(), (Strings{"1:Первая", "2:Вторая"}));
  // The form resets BrowseAction after a write, but here it never ran; the list must leave it at 0
  // all the same.
  EXPECT_EQ(data::State().BrowseAction, 0);
}

// Each case sends its keys to the confirm field, the one field a deletion stops at, and checks
// whether the record went, whether the form stayed open and how often it beeped.
TEST_F(GroupListTest, TheConfirmFieldOfADeletion) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool deleted, form_open;
    int beeps;
  };
  // Enter and Ctrl-Enter both lead to the write field. Esc leaves without writing. 'x' is reported
  // on the confirm field and beeps, after which Enter still works. Up must bring the form back to
  // the same field without a beep, so it must not arrive there as a refused key.
  const Case cases[] = {
      {"Enter", {kEnter}, true, false, 0},
      {"CtrlEnter", {kCtrlEnter}, true, false, 0},
      {"Esc", {kEsc}, false, false, 0},
      {"Up waits again", {kUp}, false, true, 0},
      {"Up, then Enter", {kUp, kEnter}, true, false, 0},
      {"other key beeps", {'x'}, false, true, 1},
      {"other key, then Enter", {'x', kEnter}, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already called SetUp once and calls TearDown once at the end, so each
    // round closes first and then opens again, which keeps the calls paired. Waits and speaker
    // events are cleared so that the counts below belong to one case.
    TearDown();
    waits.clear();
    h.speaker.events.clear();
    SetUp();
    AddGroup(3, "Третья");
    AddGroup(4, "Четвёртая");
    Then([&] {
      EXPECT_TRUE(FormOpen());
      EXPECT_EQ(Message(), "  ДЛЯ УДАЛЕНИЯ НАЖМИТЕ-ENTER");
      for (int k : c.keys) h.keyboard.Push(k);
    });
    Finally([&] {
      EXPECT_EQ(FormOpen(), c.form_open);
      if (c.form_open) {
        EXPECT_EQ(Message(), "  ДЛЯ УДАЛЕНИЯ НАЖМИТЕ-ENTER");
      }
      EXPECT_EQ(Groups(), c.deleted ? (Strings{"4:Четвёртая"}) : (Strings{"3:Третья", "4:Четвёртая"}));
      EXPECT_EQ(Beeps(), c.beeps);
    });
    Run(GSPR, {kDel});
    // All keys of a case are pushed together, so there is one wait before them and one after, in
    // the form or in the list.
    EXPECT_EQ(waits.size(), 2u);
  }
}

// Row 1 of the form's copies holds the record as it was when the form opened. The rename makes the
// stored record differ from it, so the first Enter writes nothing, shows the stored name and makes
// that the new row 1. The second Enter finds both equal and writes.
TEST_F(GroupListTest, ARenameMeanwhileIsShownAndConfirmingAgainWrites) {
  AddGroup(1, "Первая");
  Then([&] {
    EXPECT_EQ(Message(), "     ЗАПИСЬ БУДЕТ ИЗМЕНЕНА");
    // The form holds no record while it waits for keys, so this write from the other object goes
    // through.
    RenameGroup(1, "Другая");
    h.keyboard.Type("Новое имя");
    h.keyboard.Push(kEnter);
  });
  Then([&] {
    EXPECT_TRUE(FormOpen());
    EXPECT_EQ(Message(), "     ЗАПИСЬ ЗАБЛОКИРОВАНА!");
    // The name typed before the conflict is gone from the field; the stored one has replaced it.
    EXPECT_EQ(At(20, 34, 15), "Другая");
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Groups(), Strings{"1:Другая"});
    h.keyboard.Type("Третья");
    h.keyboard.Push(kEnter);
  });
  Finally([&] {
    EXPECT_FALSE(FormOpen());
    EXPECT_EQ(Groups(), Strings{"1:Третья"});
    EXPECT_EQ(Line(1), "Третья");
  });
  EXPECT_FALSE(Run(GSPR, {kEnter}));
  EXPECT_EQ(waits.size(), 3u);
}

// The re-read before the write finds no record, so the form changes its action from a rewrite to
// an add. The whole buffer is stored, number included, which is why the group comes back as 1 and
// not as 3.
TEST_F(GroupListTest, AChangeOfAGroupDeletedMeanwhileAddsItAgain) {
  AddGroup(1, "Первая");
  AddGroup(2, "Вторая");
  Then([&] {
    RemoveGroup(1);
    h.keyboard.Type("Новое имя");
    h.keyboard.Push(kEnter);
  });
  Finally([&] {
    EXPECT_FALSE(FormOpen());
    EXPECT_EQ(Groups(), (Strings{"1:Новое имя", "2:Вторая"}));
  });
  EXPECT_FALSE(Run(GSPR, {kEnter}));
}

// A record that is already gone is what the deletion wanted, so the form releases the file and
// returns before any write that could fail and bring up the stop screen.
TEST_F(GroupListTest, ADeletionOfAGroupDeletedMeanwhileClosesWithoutError) {
  AddGroup(1, "Первая");
  AddGroup(2, "Вторая");
  Then([&] {
    RemoveGroup(1);
    h.keyboard.Push(kEnter);
  });
  Finally([&] {
    EXPECT_FALSE(FormOpen());
    EXPECT_EQ(Groups(), Strings{"2:Вторая"});
    EXPECT_EQ(Line(1), "Вторая");
    EXPECT_EQ(Line(2), "");
    for (const std::string& row : Last().rows) EXPECT_EQ(row.find("Program Stop"), std::string::npos);
  });
  EXPECT_FALSE(Run(GSPR, {kDel}));
}

// The recipe: a workstation killed inside the deletion of the highest
// group, after the slot and the header were written and before the key
// entry was removed. Ins on the list then gets that number again at once.
TEST_F(GroupListTest, InsAfterADeletionCutOffBeforeItsKeyAddsTheNumberAgain) {
  for (int k = 1; k <= 3; ++k) AddGroup(k, "Группа " + std::to_string(k));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child plays the killed workstation with a file object of its own. It leaves through
    // _exit, so that the fixture's teardown does not run in the child on the files the parent
    // still uses.
    data::GruFile other;
    files::SHARE(other);
    other.KG = 3;
    files::GET(other, other.GRUK);
    if (files::ERRORCODE() != 0) ::_exit(1);
    // The third write is the first one into the key file.
    pc::InjectDosFault(3, pc::DosFault::kEio, true, pc::DosFaultCount::kWrites);
    try {
      files::DELETE(other);
    } catch (const files::Halt&) {
      ::_exit(255);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  // 255 means the DELETE was halted by the injected fault. 1 would mean that group 3 was not
  // found, and 0 that the deletion ran to its end.
  ASSERT_EQ(WEXITSTATUS(status), 255);
  ASSERT_EQ(Groups(), (Strings{"1:Группа 1", "2:Группа 2"}));
  Then([&] { h.keyboard.Push(kIns); });
  Then([&] {
    EXPECT_TRUE(FormOpen());
    // Group 2 is now the highest, so the new number is 3, the one whose key entry was left behind.
    EXPECT_EQ(data::State().CurGroup, 3);
    h.keyboard.Type("Третья");
    h.keyboard.Push(kEnter);
  });
  Finally([&] {
    EXPECT_EQ(Groups(), (Strings{"1:Группа 1", "2:Группа 2", "3:Третья"}));
    // The file check has nothing to report: the new group 3 leaves no trace of the unfinished
    // deletion.
    EXPECT_EQ(files::CheckFiles(gru2), Strings{});
  });
  EXPECT_FALSE(Run(GSPR));
}

// A number that stays refused (here the highest entry of the key names a
// record that holds a lower number, so the search finds the same number
// again and again) stops the insertion instead of retrying it for ever;
// Enter on the stop screen goes back to the list with nothing added.
TEST_F(GroupListTest, InsStopsWhenTheNextNumberKeepsBeingRefused) {
  AddGroup(1, "Первая");
  AddGroup(2, "Вторая");
  AddGroup(3, "Третья");
  // Record 3 rewritten to number 2 behind the key's back.
  const auto& l = gru2.layout();
  const std::string path = pc::HostPath("DAT\\GRUP.DAT");
  pc::DosFile raw;
  // Opened without denying access to others, because GRU and gru2 have the same file open.
  ASSERT_EQ(raw.Open(path, pc::DosAccess::kReadWrite, pc::DosShare::kDenyNone), 0);
  const uint8_t two[4] = {2, 0, 0, 0};
  // Two record lengths after the first slot begins the third one. The four bytes are the number 2,
  // low byte first; the key is not touched and still lists this record under 3.
  ASSERT_EQ(raw.WriteAt(l.first_slot + 2 * l.record_length + 5, two, 4), 0);
  raw.Close();
  Then([&] { h.keyboard.Push(kIns); });
  Then([&] {
    bool stop = false;
    // The whole screen is searched, so the test does not depend on where the stop screen puts its
    // text.
    for (const std::string& row : Last().rows) stop = stop || row.find("Program Stop") != std::string::npos;
    EXPECT_TRUE(stop);
    bool text = false;
    for (const std::string& row : Last().rows) text = text || row.find("Adding to GRUP") != std::string::npos;
    EXPECT_TRUE(text);
    h.keyboard.Push(kEnter);
  });
  Finally([&] {
    EXPECT_FALSE(FormOpen());
    // Just the count is compared, since the third record now reads as number 2.
    EXPECT_EQ(Groups().size(), 3u);
  });
  EXPECT_FALSE(Run(GSPR));
}

// The form holds and re-reads the group, finds it as shown, and is about to
// write; meanwhile (the hook before the write) another workstation's read
// waited out the lock-wait time, took the record over and renamed it. The
// form's PUT is refused as a record held elsewhere, so the rename stays,
// and the form shows the stop screen it shows for any failed write.
TEST_F(GroupListTest, AChangeWhoseRecordWasTakenOverAndRewrittenIsNotWritten) {
  AddGroup(1, "Первая");
  // The group form's own layout; its texts live for the whole run.
  using namespace pc::literals;
  // Entry column 15 in a window whose left edge is column 20 is screen column 34, where the other
  // tests read the name.
  const FormLayout layout{"GSPRF", 41, 15, 20, "РАБОТА С ГРУППАМИ"_cp, 14, 7, "НАЗВАНИЕ ГРУППЫ"_cp, 15, 15, 15};
  // The form is built directly, not through GSPR, so that the hook can be the test's own. It runs
  // after the comparison with row 1 has passed, so the comparison cannot notice the rename; only
  // the refused PUT can.
  RecordForm form(layout, FormSpec{&data::GRU,
                                   reinterpret_cast<char*>(data::GRU.record() + data::GRU.GR.layout().offset),
                                   {"Adding to GRUP", "Changing GRUP", "Deleting from GRUP"},
                                   [&] {
                                     // With a lock wait of 0 the other object takes the held
                                     // record over at once. The setting is not tied to a file, so
                                     // it is put back before the form goes on to its own PUT.
                                     files::LOCKWAIT(0);
                                     files::HOLD(gru2);
                                     files::GET(gru2, 1);
                                     EXPECT_EQ(files::ERRORCODE(), 0);
                                     files::LOCKWAIT();
                                     gru2.GR = pc::ToCp866("Переименована");
                                     files::PUT(gru2);
                                     EXPECT_EQ(files::ERRORCODE(), 0);
                                   }});
  // Run copies the buffer when it opens and takes the record's position from the file, so the
  // record must be read and BrowseAction set first, as the list does.
  files::GET(data::GRU, 1);
  ASSERT_EQ(files::ERRORCODE(), 0);
  data::State().BrowseAction = data::ActionChange;
  Then([&] {
    h.keyboard.Type("Моя");
    h.keyboard.Push(kEnter);
  });
  Then([&] {
    bool shown = false;
    for (const std::string& row : Last().rows)
      shown = shown || row.find("Error: RECORD NOT AVAILABLE Changing GRUP") != std::string::npos;
    EXPECT_TRUE(shown);
    // Enter on the stop screen ends the form as if the write had been done, so Run below returns
    // true.
    h.keyboard.Push(kEnter);
  });
  EXPECT_TRUE(Run([&] { form.Run(); }));
  EXPECT_EQ(Groups(), Strings{"1:Переименована"});
}

TEST_F(GroupListTest, TheCursorStaysOnItsLineNumberAfterADeletion) {
  for (int k = 1; k <= 5; ++k) AddGroup(k, "Группа " + std::to_string(k));
  Then([&] {
    EXPECT_EQ(BarLine(), 3);
    EXPECT_EQ(Line(3), "Группа 3");
    h.keyboard.Push({kDel, kEnter});
  });
  Then([&] {
    EXPECT_EQ(BarLine(), 3);
    EXPECT_EQ(Line(3), "Группа 4");
    EXPECT_EQ(Line(5), "");
    // The last line goes: the bar keeps its line number, now blank, and
    // from there goes to the first line, as from any line without a row.
    h.keyboard.Push({kDown, kDel, kEnter});
  });
  Finally([&] {
    EXPECT_EQ(Line(3), "Группа 4");
    EXPECT_EQ(Line(4), "");
    EXPECT_EQ(BarLine(), 1);
    EXPECT_EQ(Groups(), (Strings{"1:Группа 1", "2:Группа 2", "4:Группа 4"}));
  });
  EXPECT_FALSE(Run(GSPR, {kDown, kDown}));
}

TEST_F(GroupListTest, TheStopFieldsStandAtWindowRowThirteenColumnFifteen) {
  AddGroup(1, "Первая");
  Finally([&] {
    // The list window starts at row 11, column 25, so row 13, column 15 inside it is 23, 39 on the
    // screen. That cell lies within the legend, which covers columns 33 to 46.
    for (int field : {1, 2}) {
      EXPECT_EQ(screen::ROW(field), 23) << field;
      EXPECT_EQ(screen::COL(field), 39) << field;
    }
    // They show nothing: the legend under them stays.
    EXPECT_EQ(Last().Text(23, 33, 14), "ENTER-Изменить");
  });
  EXPECT_FALSE(Run(GSPR));
}

// Ctrl-Enter on the name completes the remaining fields in one go: the name is checked, then the
// write field stores the record, and the confirm field is never asked.
TEST_F(GroupListTest, CtrlEnterInTheNameFieldWritesAtOnce) {
  AddGroup(1, "Первая");
  Then([&] {
    h.keyboard.Type("Вторая");
    h.keyboard.Push(kCtrlEnter);
  });
  Finally([&] {
    EXPECT_FALSE(FormOpen());
    EXPECT_EQ(Groups(), (Strings{"1:Первая", "2:Вторая"}));
  });
  EXPECT_FALSE(Run(GSPR, {kIns}));
}

TEST_F(GroupListTest, TheListWindowCellByCell) {
  AddGroup(1, "Первая");
  EXPECT_FALSE(Run(GSPR));
  const Snapshot& s = Last();
  EXPECT_EQ(s.Text(11, 25, 30), "╔════════════════════════════╗");
  EXPECT_EQ(s.Text(13, 25, 30), "╠════════════════════════════╣");
  EXPECT_EQ(s.Text(14, 25, 30), "║┌──────────────────────────┐║");
  EXPECT_EQ(s.Text(21, 25, 30), "║└──────────────────────────┘║");
  EXPECT_EQ(s.Text(24, 25, 30), "╚════════════════════════════╝");
  EXPECT_EQ(s.Text(12, 32, 16), "СПРАВОЧНИК ГРУПП");
  EXPECT_EQ(s.Text(22, 27, 26), "INS-Добавить   DEL-Удалить");
  EXPECT_EQ(s.Text(23, 33, 14), "ENTER-Изменить");
  for (auto [r, c] : {std::pair{11, 25}, {12, 25}, {13, 40}, {14, 26}, {18, 26}, {18, 53}, {24, 54}})
    EXPECT_EQ(s.Attr(r, c), 0x7E) << r << "/" << c;
  for (auto [r, c] : {std::pair{12, 32}, {22, 27}, {23, 33}, {12, 26}})
    EXPECT_EQ(s.Attr(r, c), 0x70) << r << "/" << c;
  EXPECT_EQ(s.Text(15, 33, 6), "Первая");
  // The bar is one cell wider than the 15-wide name on each side: columns 32 to 48, with 49 back
  // in the plain colour.
  EXPECT_EQ(s.Attr(15, 32), kBar);
  EXPECT_EQ(s.Attr(15, 48), kBar);
  EXPECT_EQ(s.Attr(15, 49), 0x70);
}

TEST_F(GroupListTest, ThePickPromptOnTwoLines) {
  AddGroup(1, "Первая");
  data::State().PickGroup = 1;
  EXPECT_FALSE(Run(GSPR));
  const Snapshot& s = Last();
  // All 28 cells inside the frame are compared, trailing blanks included, so no part of the INS
  // and DEL legend may remain beside the prompt.
  EXPECT_EQ(s.Text(22, 26, 28), Padded("    ВЫБЕРИТЕ КЛАВИШАМИ ↑↓", 28));
  EXPECT_EQ(s.Text(23, 26, 28), Padded("       И НАЖМИТЕ ENTER", 28));
  EXPECT_EQ(s.Attr(22, 26), 0x7E);
  EXPECT_EQ(s.Attr(23, 53), 0x7E);
}

TEST_F(GroupListTest, TheFormWindowCellByCell) {
  AddGroup(1, "Первая");
  EXPECT_FALSE(Run(GSPR, {kEnter}));
  const Snapshot& s = Last();
  // The title has 17 characters from column 33 to 49 and a blank on each side, so the border line
  // is broken from 32 to 50.
  EXPECT_EQ(s.Text(15, 20, 41), "╔═══════════ РАБОТА С ГРУППАМИ ═════════╗");
  EXPECT_EQ(s.Text(18, 20, 41), "╠═══════════════════════════════════════╣");
  EXPECT_EQ(s.Text(22, 20, 41), "╚═══════════════════════════════════════╝");
  for (int r : {16, 17, 19, 20, 21}) {
    EXPECT_EQ(s.Text(r, 20, 1), "║") << r;
    EXPECT_EQ(s.Text(r, 60, 1), "║") << r;
    EXPECT_EQ(s.Attr(r, 60), 0x3F) << r;
  }
  // The colour byte is background times 16 plus foreground: 15 on 3 is 0x3F for the frame, 0 on 3
  // is 0x30 for the title.
  EXPECT_EQ(s.Attr(15, 21), 0x3F);
  EXPECT_EQ(s.Attr(15, 33), 0x30);
  EXPECT_EQ(s.Attr(15, 49), 0x30);
  EXPECT_EQ(s.Attr(15, 51), 0x3F);
  // Message line and its shadow.
  EXPECT_EQ(s.Attr(16, 26), 0x4F);
  EXPECT_EQ(s.Attr(16, 55), 0x4F);
  EXPECT_EQ(s.Text(16, 56, 1), "▄");
  // The shadow lies one row down and one column to the right: the message fills columns 26 to 55,
  // the half block stands at 56 and the row below runs from 27 to 56.
  EXPECT_EQ(s.Text(17, 27, 30), "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀");
  EXPECT_EQ(s.Attr(17, 27), 0x30);
  EXPECT_EQ(s.Text(19, 34, 15), "НАЗВАНИЕ ГРУППЫ");
  EXPECT_EQ(s.Attr(19, 34), 0x3B);
  // The name field, being edited, and its shadow.
  EXPECT_EQ(s.Text(20, 34, 15), Padded("Первая", 15));
  // 0x1F is the colour of the field while it is edited; otherwise it has the window's plain 0x30.
  EXPECT_EQ(s.Attr(20, 34), 0x1F);
  EXPECT_EQ(s.Attr(20, 48), 0x1F);
  EXPECT_EQ(s.Text(20, 49, 1), "▄");
  EXPECT_EQ(s.Text(21, 35, 15), "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀");
  EXPECT_EQ(s.Attr(21, 49), 0x30);
  EXPECT_EQ(s.Attr(21, 50), 0x30);
}

}  // namespace
}  // namespace classes
