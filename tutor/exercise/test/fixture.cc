/*
 * Gives each test its own temporary directory with fresh task and result files, and drives the
 * exercise engine through a headless keyboard, screen and speaker. A test adds tasks, calls Start,
 * then feeds keys and inspects the screen or session.
 */
#include "tutor/exercise/test/fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "pc/cp866.h"
#include "pc/keys.h"
#include "tutor/data/files.h"
#include "tutor/data/program_state.h"
#include "tutor/exercise/exercise_screen.h"
#include "tutor/exercise/key_loop.h"
#include "tutor/exercise/load.h"
#include "tutor/exercise/session.h"

namespace exercise::test {

void ExerciseTest::SetUp() {
  // mkdtemp writes the final name into this array, so it can't be a string literal.
  char tmpl[] = "/tmp/exercise_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  dir_ = tmpl;
  ASSERT_EQ(getcwd(old_, sizeof old_), old_);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  ASSERT_EQ(mkdir("DAT", 0777), 0);
  screen::ResetState();
  data::ResetProgramState();
  files::CREATE(data::ZAD);
  ASSERT_EQ(files::ERRORCODE(), 0);
  files::CREATE(data::REZ);
  ASSERT_EQ(files::ERRORCODE(), 0);
}

void ExerciseTest::TearDown() {
  scope_.reset();
  // A test's hook may capture its local variables, so it must not outlive the test.
  SetIdlePollHook({});
  files::CLOSE(data::ZAD);
  files::CLOSE(data::REZ);
  ASSERT_EQ(chdir(old_), 0);
  ASSERT_EQ(std::system(("rm -rf " + dir_).c_str()), 0);
}

void ExerciseTest::AddTask(const TaskDef& t) {
  // Fields the definition leaves out must not keep values from the previous task.
  data::ZAD.ClearRecord();
  data::ZAD.KU = t.ku;
  data::ZAD.KZ = t.kz;
  data::ZAD.VZ = t.vz;
  data::ZAD.NZAD = pc::ToCp866(t.title);
  data::ZAD.PSCR = pc::ToCp866(t.text);
  data::ZAD.PCTR = pc::ToCp866(t.tmpl);
  for (std::size_t m = 0; m < t.names.size(); ++m)
    data::ZAD.CHV(static_cast<int>(m + 1)) = pc::ToCp866(t.names[m]);
  for (std::size_t m = 0; m < t.fore.size(); ++m) data::ZAD.CF(static_cast<int>(m + 1)) = t.fore[m];
  for (std::size_t m = 0; m < t.back.size(); ++m) data::ZAD.CB(static_cast<int>(m + 1)) = t.back[m];
  for (std::size_t i = 0; i < t.answers.size(); ++i)
    data::ZAD.PCDM(static_cast<int>(i + 1)) = pc::ToCp866(t.answers[i]);
  files::ADD(data::ZAD);
  ASSERT_EQ(files::ERRORCODE(), 0);
}

void ExerciseTest::Start(int32_t ku, bool credit_test) {
  data::State().CurExercise = ku;
  machine_.keyboard.keys.clear();  // a Ctrl+Esc left over when a check ended the last run
  scope_.emplace();
  OpenExerciseScreen(credit_test);
  // LoadTasks fills the slots, so the reset has to come before it.
  ResetSession();
  LoadTasks();
  SetUpExerciseScreen();
  machine_.speaker.events.clear();
}

void ExerciseTest::Keys(const std::vector<int>& keys) {
  machine_.speaker.events.clear();
  for (int k : keys) machine_.keyboard.Push(k);
  // Ctrl+Esc ends the key loop; without it the loop would go on waiting once the keys ran out.
  machine_.keyboard.Push(pc::key::kCtrlEsc);
  ExerciseKeyLoop();
}

int ExerciseTest::Beeps() const {
  int n = 0;
  // Only 150 Hz events count as warning beeps; the comparison adds 1 or 0.
  for (const auto& e : machine_.speaker.events) n += e.hz == 150;
  return n;
}

std::string Pad(const std::string& utf8, int n) {
  std::string out = utf8;
  // Counts characters, not bytes: continuation bytes do not start one.
  int chars = 0;
  // For "кот" this counts 3 characters in 6 bytes, so n = 5 adds two blanks. Text already longer
  // than n is not cut.
  for (unsigned char c : utf8) chars += (c & 0xC0) != 0x80;
  for (; chars < n; ++chars) out += ' ';
  return out;
}

}  // namespace exercise::test
