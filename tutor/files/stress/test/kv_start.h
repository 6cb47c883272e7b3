// KV started as a fresh program on the headless machine, in a temporary
// current directory with its DAT: the outside programs end at once, and a
// key script that runs dry leaves the program waiting (Start gives -1, and
// `waiting` keeps the screen as it stood at that wait).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/headless.h"
#include "tutor/data/program_state.h"
#include "tutor/files/stress/workstations.h"
#include "tutor/screen/ops.h"
#include "tutor/shell/program.h"
#include "tutor/shell/ten_files.h"

namespace stress {

class KvStart : public ::testing::Test {
 protected:
  // Thrown by the key script when it runs dry.
  struct Waiting {};

  void SetUp() override {
    std::filesystem::create_directory("DAT");
    const char* comspec = std::getenv("COMSPEC");
    had_comspec_ = comspec != nullptr;
    if (comspec) old_comspec_ = comspec;
    setenv("COMSPEC", "/bin/true", 1);  // the outside programs end at once
  }
  void TearDown() override {
    shell::CloseAllFiles();
    if (had_comspec_) setenv("COMSPEC", old_comspec_.c_str(), 1);
    else unsetenv("COMSPEC");
  }
  // Starts KV as a fresh program; -1 when it reached a wait for a key.
  int Start(const std::vector<int>& keys = {}) {
    screen::ResetState();
    data::ResetProgramState();
    for (files::DataFile* f : shell::OpeningOrder()) f->ClearRecord();
    h_.keyboard.keys.clear();
    waiting.clear();
    h_.keyboard.on_idle = [this] {
      waiting = h_.ScreenText();
      throw Waiting{};
    };
    for (int k : keys) h_.keyboard.Push(k);
    try {
      return shell::RunProgram();
    } catch (const Waiting&) {
      return -1;
    }
  }
  // True when some row of the screen at the last wait holds the text
  // (UTF-8).
  bool Shows(const std::string& text) const {
    for (const std::string& row : waiting)
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  pc::Headless h_;
  TempDir dir_;
  std::vector<std::string> waiting;
  bool had_comspec_ = false;
  std::string old_comspec_;
};

}  // namespace stress
