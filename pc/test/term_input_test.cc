// The terminal keyboard over a pipe: what it reads, when it waits, and
// that looking does not consume.
#include "pc/term_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "pc/keys.h"

namespace pc {
namespace {

class KeyboardPipe : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(input_, O_CLOEXEC), 0);
    // The wake pipe must not block: its write end stays open, so the draining loop in the hook
    // below would hang once the pipe is empty.
    ASSERT_EQ(pipe2(wake_, O_CLOEXEC | O_NONBLOCK), 0);
    keyboard_ = std::make_unique<TerminalKeyboard>(
        input_[0], wake_[0], /*escape_delay_ms=*/200, KeySequences{},
        TerminalKeyboard::Hooks{[this] { ++presents_; },
                                [this] {
                                  // wakes_ counts the reads that returned data, so up to 16
                                  // pending wake bytes count as one.
                                  char buf[16];
                                  while (read(wake_[0], buf, sizeof buf) > 0) ++wakes_;
                                }});
  }
  void TearDown() override {
    for (int fd : {input_[0], input_[1], wake_[0], wake_[1]}) close(fd);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(input_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int input_[2], wake_[2];
  int presents_ = 0, wakes_ = 0;
  std::unique_ptr<TerminalKeyboard> keyboard_;
};

TEST_F(KeyboardPipe, PeekDoesNotConsumeAndReadTakesKeysInOrder) {
  EXPECT_EQ(keyboard_->Peek(), 0);
  Type("\x1b[1;5CЖ\r");
  EXPECT_EQ(keyboard_->Peek(), key::kCtrlRight);
  EXPECT_EQ(keyboard_->Peek(), key::kCtrlRight);
  EXPECT_EQ(keyboard_->Read(), key::kCtrlRight);
  // The two UTF-8 bytes of Ж come out as one key, its code page 866 value.
  EXPECT_EQ(keyboard_->Read(), 0x86);
  EXPECT_EQ(keyboard_->Read(), key::kEnter);
  EXPECT_EQ(keyboard_->Peek(), 0);
}

TEST_F(KeyboardPipe, ReadPresentsBeforeItWaits) {
  Type("a");
  EXPECT_EQ(keyboard_->Read(), 'a');  // the key was there: no wait
  int before = presents_;
  EXPECT_EQ(keyboard_->ReadFor(30), 0);
  EXPECT_GE(presents_, before + 1);
}

TEST_F(KeyboardPipe, ALoneEscIsEscOnceTheEscapeDelayHasPassed) {
  Type("\x1b");
  EXPECT_EQ(keyboard_->Peek(), 0);  // may still become a sequence
  // The limit lies well above the 200 ms escape delay, so the delay and not the timeout ends this
  // wait.
  EXPECT_EQ(keyboard_->ReadFor(1000), key::kEsc);
  // An Esc whose sequence follows within the delay is no Esc.
  Type("\x1b");
  // Looking between the two writes lets the keyboard meet the Esc alone before the rest arrives.
  EXPECT_EQ(keyboard_->Peek(), 0);
  Type("[B");
  EXPECT_EQ(keyboard_->ReadFor(1000), key::kDown);
}

TEST_F(KeyboardPipe, CtrlCIsABreakNoteAndNoKey) {
  // Ctrl+C comes twice, as the plain byte 3 and as a modifyOtherKeys sequence (5 is Ctrl, 99 is
  // 'c'). Both together leave one note, so the second TakeBreak is false.
  Type("\x03x\x1b[27;5;99~");
  EXPECT_EQ(keyboard_->Read(), 'x');
  EXPECT_EQ(keyboard_->Peek(), 0);
  EXPECT_TRUE(keyboard_->TakeBreak());
  EXPECT_FALSE(keyboard_->TakeBreak());
  // The break note is noticed without a key read.
  Type("\x1b[99;5u");
  EXPECT_TRUE(keyboard_->TakeBreak());
}

TEST_F(KeyboardPipe, TheWakePipeRunsTheHookDuringAWait) {
  char c = 1;
  ASSERT_EQ(write(wake_[1], &c, 1), 1);
  EXPECT_EQ(keyboard_->ReadFor(30), 0);
  EXPECT_EQ(wakes_, 1);
}

TEST_F(KeyboardPipe, ProbeRepliesAreAwaitedAndKeysTypedMeanwhileKept) {
  // The first reply reports the kitty keyboard flags, the second the device attributes; the result
  // tells whether the first was among them.
  Type("q\x1b[?1u\x1b[?62;22c");
  EXPECT_TRUE(keyboard_->AwaitProbeReplies(1000));
  EXPECT_EQ(keyboard_->Read(), 'q');
}

TEST_F(KeyboardPipe, ATerminalWithoutTheKittyProtocolAnswersOnlyTheAttributes) {
  Type("\x1b[?62c");
  EXPECT_FALSE(keyboard_->AwaitProbeReplies(1000));
  EXPECT_EQ(keyboard_->Peek(), 0);
}

}  // namespace
}  // namespace pc
