// What the terminal renderer sends, measured in bytes on a pipe with a fixed
// terminal type (xterm-256color):
//   - a one-line SCROLL of the 6 x 52 list area (rows 17-22, columns 15-66
//     moved up by one in video memory, then Present), against its peer, a
//     full repaint of the screen;
//   - an idle key wait of one second: the bytes sent (0 expected) and the
//     CPU time it takes (about 0 expected), against the wall time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "pc/term_input.h"
#include "pc/term_render.h"
#include "pc/video.h"

namespace {

using pc::kScreenCols;
using pc::kScreenRows;

class PipeTerminal {
 public:
  PipeTerminal() {
    std::setlocale(LC_ALL, "C.UTF-8");
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) std::abort();
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    read_fd_ = fds[0];
    out_ = fdopen(fds[1], "w");
    in_ = std::fopen("/dev/null", "r");
    std::string error;
    renderer = pc::Renderer::Open({out_, in_, {"xterm-256color"}}, &error);
    if (!renderer) std::abort();
    renderer->Resize(kScreenRows, kScreenCols);
  }
  ~PipeTerminal() {
    renderer.reset();
    Drain();
    std::fclose(out_);
    std::fclose(in_);
    close(read_fd_);
  }
  // Bytes written since the last call.
  std::size_t Drain() {
    std::size_t total = 0;
    char buf[65536];
    ssize_t n;
    while ((n = read(read_fd_, buf, sizeof buf)) > 0) total += static_cast<std::size_t>(n);
    return total;
  }
  std::size_t Present() {
    renderer->Present(pc::Video::Get());
    return Drain();
  }

  std::unique_ptr<pc::Renderer> renderer;

 private:
  int read_fd_ = -1;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
};

// A screen of text: every row different, a window in attribute 1Eh over
// the list area.
void FillScreen() {
  pc::Video& v = pc::Video::Get();
  v.Reset();
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenCols; ++c) {
      v.SetChar(r, c, static_cast<uint8_t>((r * 7 + c) % 26 + 0x80));  // Cyrillic letters
      v.SetAttr(r, c, r >= 15 && r <= 22 && c >= 13 && c <= 66 ? 0x1E : 0x07);
    }
}

// Rows 17-22, columns 15-66 (counted from 1) up by one; the freed line blank.
void ScrollListArea() {
  pc::Video& v = pc::Video::Get();
  for (int r = 16; r < 21; ++r)
    for (int c = 14; c < 66; ++c) {
      v.SetChar(r, c, v.Char(r + 1, c));
      v.SetAttr(r, c, v.Attr(r + 1, c));
    }
  for (int c = 14; c < 66; ++c) v.SetChar(21, c, ' ');
}

void BM_ScrollSixByFiftyTwo(benchmark::State& state) {
  PipeTerminal t;
  FillScreen();
  t.Present();
  std::size_t bytes = 0, cells = 0, ops = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (ops % 5 == 4) {  // refill so every scroll moves text
      FillScreen();
      t.Present();
    }
    ScrollListArea();
    state.ResumeTiming();
    bytes += t.Present();
    cells += static_cast<std::size_t>(t.renderer->cells_sent());
    ++ops;
  }
  state.counters["bytes_per_scroll"] = static_cast<double>(bytes) / static_cast<double>(ops);
  state.counters["cells_per_scroll"] = static_cast<double>(cells) / static_cast<double>(ops);
  // The peer: a full repaint of the same screen in the same run.
  FillScreen();
  t.renderer->Invalidate();
  double full = static_cast<double>(t.Present());
  state.counters["full_repaint_bytes"] = full;
  state.counters["scroll_vs_full"] = static_cast<double>(bytes) / static_cast<double>(ops) / full;
}
BENCHMARK(BM_ScrollSixByFiftyTwo);

void BM_FullRepaint(benchmark::State& state) {
  PipeTerminal t;
  FillScreen();
  t.Present();
  std::size_t bytes = 0, ops = 0;
  for (auto _ : state) {
    t.renderer->Invalidate();
    bytes += t.Present();
    ++ops;
  }
  state.counters["bytes_per_repaint"] = static_cast<double>(bytes) / static_cast<double>(ops);
}
BENCHMARK(BM_FullRepaint);

double CpuSeconds() {
  struct timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One second of an idle key wait: Read presents (nothing changed) and
// blocks in poll.
void BM_IdleKeyWait(benchmark::State& state) {
  PipeTerminal t;
  FillScreen();
  t.Present();
  int keys[2];
  if (pipe2(keys, O_CLOEXEC) != 0) std::abort();
  pc::TerminalKeyboard keyboard(keys[0], -1, 50, {},
                                {[&t] { t.renderer->Present(pc::Video::Get()); }, nullptr});
  double cpu = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    double before = CpuSeconds();
    int k = keyboard.ReadFor(1000);
    cpu += CpuSeconds() - before;
    bytes += t.Drain();
    benchmark::DoNotOptimize(k);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes_sent"] = static_cast<double>(bytes) / n;
  state.counters["cpu_ms_per_s"] = cpu / n * 1000.0;
  state.counters["cpu_percent"] = cpu / n * 100.0;  // of the 1 s wall time
  close(keys[0]);
  close(keys[1]);
}
BENCHMARK(BM_IdleKeyWait)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
