/*
 * Runs the program on a real terminal and gives that terminal back afterwards. StartTerminal
 * builds one Session, reached through g_session, in an order that matters: signal handlers,
 * renderer, keyboard, protocol probe, restore bytes, and last the installed machine. From then on
 * the display's calls and the keyboard's wake hook draw the video memory through the session's
 * renderer. Program exit, std::terminate, EndBySignal and the display's Shutdown all lead to
 * StopTerminal, where the `running` flag makes a repeated call do nothing.
 */
#include "pc/terminal.h"

#include <sys/ioctl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <langinfo.h>
#include <memory>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "pc/speaker.h"
#include "pc/term_caps.h"
#include "pc/term_input.h"
#include "pc/term_picture.h"
#include "pc/term_render.h"
#include "pc/term_signals.h"
#include "pc/video.h"

namespace pc {

namespace {

// Keyboard protocols: the kitty protocol (flag 1, "disambiguate") when the
// terminal answers its probe, else xterm's modifyOtherKeys level 2. Both
// let Ctrl+Enter and Ctrl+Esc reach the program.
constexpr char kProbe[] = "\x1b[?u\x1b[c";
// Kitty keeps its keyboard flags on a stack: each push needs exactly one pop, or the shell
// inherits the mode or loses an entry of its own.
constexpr char kKittyPush[] = "\x1b[>1u";
constexpr char kKittyPop[] = "\x1b[<u";
constexpr char kOtherKeysOn[] = "\x1b[>4;2m";
constexpr char kOtherKeysOff[] = "\x1b[>4;0m";
constexpr int kProbeWaitMs = 300;
constexpr int kDefaultEscapeDelayMs = 50;

struct Session {
  TerminalOptions options;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<TerminalKeyboard> keyboard;
  std::unique_ptr<Clock> clock;
  std::unique_ptr<Speaker> speaker;
  std::unique_ptr<Display> display;
  FILE* in = nullptr;
  FILE* out = nullptr;
  // Set as a pair from the probe's outcome, so that what is switched off is what was switched on.
  std::string protocol_on, protocol_off;
  termios original{};
  bool running = false;
  // True between Suspend and Resume, while protocol_off has already been written.
  bool suspended = false;
};
Session* g_session = nullptr;
std::terminate_handler g_previous_terminate = nullptr;

void WriteOut(const std::string& s) {
  if (s.empty()) return;
  std::size_t done = 0;
  while (done < s.size()) {
    ssize_t w = write(STDOUT_FILENO, s.data() + done, s.size() - done);
    if (w <= 0) return;
    done += static_cast<std::size_t>(w);
  }
}

void ApplySize(Session& s) {
  struct winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    s.renderer->Resize(ws.ws_row, ws.ws_col);
}

// The wake is taken before the check for suspension, so the pipe is emptied even then. The dropped
// notes cost nothing, because Resume asks for the size and invalidates the screen itself.
void OnWake() {
  Session& s = *g_session;
  TerminalWake w = TakeTerminalWake();
  if (s.suspended) return;
  if (w.resized) ApplySize(s);
  // While the process was stopped, other output may have covered the screen and the window may
  // have changed, so both size and contents are renewed.
  if (w.continued) {
    ApplySize(s);
    s.renderer->Invalidate();
  }
  s.renderer->Present(Video::Get());
}

// Stays installed after StopTerminal, which is why the drawing methods test the session's state
// before they touch the renderer.
class TerminalDisplay : public Display {
 public:
  void Present() override {
    if (g_session && g_session->running && !g_session->suspended)
      g_session->renderer->Present(Video::Get());
  }
  void Bell() override {
    if (g_session && g_session->running) g_session->renderer->Bell();
  }
  void Suspend() override {
    Session* s = g_session;
    if (!s || !s->running || s->suspended) return;
    WriteOut(s->protocol_off);
    s->renderer->Suspend();
    s->suspended = true;
  }
  // Takes the steps of Suspend in reverse: the renderer has its screen back before the keyboard
  // protocol goes on.
  void Resume() override {
    Session* s = g_session;
    if (!s || !s->running || !s->suspended) return;
    s->suspended = false;
    s->renderer->Resume();
    WriteOut(s->protocol_on);
    ApplySize(*s);
    s->renderer->Invalidate();
    s->renderer->Present(Video::Get());
  }
  void Shutdown() override { StopTerminal(); }
};

// The whole value must be a number from 0 to 10000: "25" gives 25, while "25ms", an empty value,
// "-1" and "20000" give the default of 50.
int EscapeDelayMs() {
  if (const char* env = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    long v = std::strtol(env, &end, 10);
    if (end != env && *end == '\0' && v >= 0 && v <= 10000) return static_cast<int>(v);
  }
  return kDefaultEscapeDelayMs;
}

// The terminal names to try: with COLORTERM saying 24-bit colour, the
// direct-colour variant of TERM (xterm-256color -> xterm-direct) first.
std::vector<std::string> TerminalNames() {
  std::string term = std::getenv("TERM") ? std::getenv("TERM") : "";
  if (term.empty()) term = "vt100";
  std::vector<std::string> names;
  const char* ct = std::getenv("COLORTERM");
  const bool truecolor = ct && (std::strcmp(ct, "truecolor") == 0 || std::strcmp(ct, "24bit") == 0);
  const bool direct = term.size() > 7 && term.compare(term.size() - 7, 7, "-direct") == 0;
  if (truecolor && !direct) {
    // With 24-bit colour, "screen-256color" yields "tmux-direct" and then "screen-256color" itself
    // as the fallback.
    std::string base = term.substr(0, term.find('-'));
    if (base == "screen") base = "tmux";
    names.push_back(base + "-direct");
  }
  names.push_back(term);
  return names;
}

// The terminal is taken to use the locale's character set. The screen is
// drawn in UTF-8: under a UTF-8 locale, and under C or POSIX (which name no
// character set a terminal uses; also what a locale that is not installed
// leaves). Any other character set gives false with its name: a terminal
// that expects it would show the screen garbled.
bool ChooseUtf8Locale(std::string* charset) {
  std::setlocale(LC_ALL, "");
  const char* cs = nl_langinfo(CODESET);
  if (cs && std::strcmp(cs, "UTF-8") == 0) return true;
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  if (!name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) {
    // ncursesw turns wide characters into bytes by the current locale, so C has to give way to
    // C.UTF-8 before the renderer opens.
    std::setlocale(LC_ALL, "C.UTF-8");
    return true;
  }
  *charset = cs ? cs : name;
  return false;
}

// The terminal is restored first, so that a message from the previous handler appears on the
// normal screen. A terminate handler must not return, hence the abort.
void OnTerminate() {
  StopTerminal();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

}  // namespace

bool StartTerminal(const TerminalOptions& options) {
  if (g_session && g_session->running) return true;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: standard input and output must be a terminal\n",
                 program_invocation_short_name);
    return false;
  }
  std::string charset;
  if (!ChooseUtf8Locale(&charset)) {
    std::fprintf(stderr,
                 "%s: the locale's character set is %s, and this program draws its screen in "
                 "UTF-8 only: start it in a UTF-8 terminal with a UTF-8 locale "
                 "(for example LANG=C.UTF-8)\n",
                 program_invocation_short_name, charset.c_str());
    return false;
  }
  auto* s = new Session();
  s->options = options;
  // Read before the renderer opens, as ncurses changes the modes; StopTerminal and the signal
  // handlers put these back.
  tcgetattr(STDIN_FILENO, &s->original);
  // Before ncurses starts, so that it installs no handlers of its own.
  InstallTerminalSignals(STDIN_FILENO, STDOUT_FILENO);
  SetGracefulEnd(options.end_in_key_wait);
  s->in = stdin;
  s->out = stdout;
  std::string error;
  s->renderer = Renderer::Open({s->out, s->in, TerminalNames()}, &error);
  if (!s->renderer) {
    RemoveTerminalSignals();
    std::fprintf(stderr, "%s: %s (TERM=%s)\n", program_invocation_short_name, error.c_str(),
                 std::getenv("TERM") ? std::getenv("TERM") : "");
    delete s;
    return false;
  }
  ApplySize(*s);
  // Set before the keyboard exists, because OnWake uses g_session without testing it.
  g_session = s;
  s->running = true;

  s->keyboard = std::make_unique<TerminalKeyboard>(
      STDIN_FILENO, TerminalWakeFd(), EscapeDelayMs(), TerminfoKeys(),
      TerminalKeyboard::Hooks{AboutToBlock, OnWake, [] {
                                return !g_session || !g_session->renderer->showing_request();
                              }});
  s->display = std::make_unique<TerminalDisplay>();
  s->clock = MakeSystemClock();
  s->speaker = MakeSpeaker();

  // The replies arrive on standard input, so the keyboard must exist before the probe is sent.
  WriteOut(kProbe);
  if (s->keyboard->AwaitProbeReplies(kProbeWaitMs)) {
    s->protocol_on = kKittyPush;
    s->protocol_off = kKittyPop;
  } else {
    s->protocol_on = kOtherKeysOn;
    s->protocol_off = kOtherKeysOff;
  }
  WriteOut(s->protocol_on);

  termios program{};
  tcgetattr(STDIN_FILENO, &program);
  // Without an alternate screen the shell's prompt goes on a fresh line.
  const std::string rmcup = TerminfoString("rmcup");
  // Kitty has separate flag stacks for the main and the alternate screen. The pop therefore comes
  // before rmcup here, and the push after smcup in `redo`.
  const std::string undo = s->protocol_off + TerminfoString("sgr0") + TerminfoString("cnorm") +
                           (rmcup.empty() ? "\r\n" : rmcup);
  const std::string redo = TerminfoString("smcup") + TerminfoString("civis") + s->protocol_on;
  SetTerminalRestore(undo, redo, s->original, program);

  // Once per process: a second set_terminate would return OnTerminate as the previous handler, and
  // it would then call itself without end.
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    std::atexit(StopTerminal);
    g_previous_terminate = std::set_terminate(OnTerminate);
  }

  Video::Get();
  Install({s->clock.get(), s->speaker.get(), s->keyboard.get(), s->display.get()});
  s->renderer->Present(Video::Get());
  return true;
}

void StopTerminal() {
  Session* s = g_session;
  if (!s || !s->running) return;
  if (s->speaker) s->speaker->Silence();
  // After Suspend the protocol is already off, and another pop would take an entry that is not
  // ours.
  if (!s->suspended) WriteOut(s->protocol_off);
  const ColourMode mode = s->renderer->colour_mode();
  s->renderer->Close();
  // Written after Close, so that the picture lands on the screen the user is left with.
  if (s->options.leave_picture) WriteOut(PictureBytes(Video::Get(), mode));
  // TCSADRAIN lets the bytes written so far go out before the modes change.
  tcsetattr(STDIN_FILENO, TCSADRAIN, &s->original);
  RemoveTerminalSignals();
  s->running = false;
  // The machine stays installed (its parts outlive this call), so a late
  // Present or Bell is harmless.
}

void EndBySignal(int signal) {
  StopTerminal();
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  // A blocked signal would only stay pending after raise. _Exit is reached only if the default
  // action does not end the process; SIGTERM (15) would then give 143.
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace pc
