// The harness itself: barriers order events across processes, a killed
// workstation is reported as killed with whole lines only, exit codes and
// escaping exceptions come back.
#include "tutor/files/stress/workstations.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace stress {
namespace {

void Append(const std::string& path, const std::string& text) {
  // O_APPEND places each write at the current end of the file, whichever process makes it, so the
  // order of the letters in the log is the order of the writes.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Workstations, BarriersOrderEventsAcrossProcesses) {
  TempDir dir;
  // Three parties are the two stations and the test itself, so the test has to call Wait as often
  // as each station does.
  Barrier step(3);
  Workstations ws;
  // A writes before the first barrier, B between the two, the test last.
  ws.Start([&](Channel&) {
    Append("log", "A");
    return step.Wait() && step.Wait() ? 0 : 1;
  });
  ws.Start([&](Channel&) {
    if (!step.Wait()) return 1;
    Append("log", "B");
    return step.Wait() ? 0 : 1;
  });
  // A has written before it arrives here, and B writes only after this wait. B reaches the second
  // wait with its letter already in the log, so T comes last and the log reads ABT.
  ASSERT_TRUE(step.Wait());
  ASSERT_TRUE(step.Wait());
  Append("log", "T");
  auto out = ws.Finish();
  EXPECT_EQ(out[0].exit_code, 0);
  EXPECT_EQ(out[1].exit_code, 0);
  EXPECT_EQ(Slurp("log"), "ABT");
}

TEST(Workstations, BarrierTimesOutWhenAPartyNeverComes) {
  Barrier lonely(2);
  // One of two parties arrives, so the wait can end only through its 50 ms timeout.
  EXPECT_FALSE(lonely.Wait(50));
}

TEST(Workstations, KilledStationLeavesWholeLinesOnly) {
  TempDir dir;
  Barrier started(2);
  Workstations ws;
  int id = ws.Start([&](Channel& ch) {
    for (int i = 0;; ++i) {
      ch.Say("line " + std::to_string(i) + " " + std::string(100, 'x'));
      if (i == 10) started.Wait();
    }
    return 0;
  });
  ASSERT_TRUE(started.Wait());
  // Reading for a while makes room in the pipe, so the station is likely to be busy writing, not
  // blocked, when it is killed.
  ws.Pump(20);
  ws.Kill(id);
  auto out = ws.Finish();
  EXPECT_FALSE(out[0].exited);
  EXPECT_EQ(out[0].signal, SIGKILL);
  ASSERT_GE(out[0].lines.size(), 11u);
  // The numbers must run from 0 without a gap, so a lost line shows as well as a cut one.
  for (size_t i = 0; i < out[0].lines.size(); ++i)
    EXPECT_EQ(out[0].lines[i], "line " + std::to_string(i) + " " + std::string(100, 'x'));
}

TEST(Workstations, ExitCodesAndEscapingExceptions) {
  Workstations ws;
  ws.Start([](Channel& ch) {
    ch.Say("bye");
    return 7;
  });
  ws.Start([](Channel&) -> int { throw std::runtime_error("boom"); });
  auto out = ws.Finish();
  EXPECT_TRUE(out[0].exited);
  EXPECT_EQ(out[0].exit_code, 7);
  EXPECT_EQ(out[0].lines, std::vector<std::string>{"bye"});
  // 254 is the code Start sets before it calls the function, and a throw leaves it in place.
  EXPECT_EQ(out[1].exit_code, 254);
  EXPECT_EQ(out[1].lines, std::vector<std::string>{"exception: boom"});
}

TEST(Workstations, StationsRunOnTheRealClock) {
  Workstations ws;
  ws.Start([](Channel& ch) {
    uint64_t t0 = pc::M().clock->MonotonicMs();
    // The elapsed time travels back as a line of text, since the child's memory is separate from
    // the test's.
    pc::M().clock->SleepMs(30);
    ch.Say(std::to_string(pc::M().clock->MonotonicMs() - t0));
    return 0;
  });
  auto out = ws.Finish();
  ASSERT_EQ(out[0].lines.size(), 1u);
  EXPECT_GE(std::stoi(out[0].lines[0]), 30);
}

}  // namespace
}  // namespace stress
