// KV, the main procedure, and the start-up steps: G_OPENFILES,
// G_OPENFILES2, SETWAIT, WAIT and G_RUNPROC.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace files {
class DataFile;
}

namespace shell {

// The whole program: blank screen, help file, the picture viewer and the
// title program, the data files, the main menu. Returns when the user has
// confirmed the exit; the program then ends with exit code 0.
void KV();

// Runs a DOS command (a STRING(20): longer commands are cut) through the
// command interpreter and waits for its end; its exit code is not looked at.
void G_RUNPROC(std::string_view command);

// Opens the ten data files behind the progress box and loads the title
// record, which stays in the ZAG buffer for the whole run.
void G_OPENFILES();

// Opens one data file for shared use, creating it or rebuilding its keys
// when needed; returns only on success (a failure shows the stop screen
// again and again until Esc ends the program).
void G_OPENFILES2(files::DataFile& file);

// The message of the stop screen when a file cannot be opened: the
// beginning ("Cannot Share ", "Cannot Build ", "Cannot Create "), the DOS
// name in 64 characters, " - Error: " and the text of the current error.
std::string OpenFailureMessage(std::string_view beginning, const files::DataFile& file);

// The progress box: SETWAIT draws it with the message (a STRING(30)) and
// sets the counters to 0; WAIT advances it by step of total.
void SETWAIT(std::string_view message, int16_t total);
void WAIT(int16_t step);

// Called at the end of every WAIT (tests look at the box there).
void SetWaitHook(std::function<void()> hook);

// The pause when the count is complete, in milliseconds.
constexpr int kWaitPauseMs = 150;

}  // namespace shell
