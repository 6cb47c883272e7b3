// pcxshow: the title picture viewer that kv starts as "PCXSHOW.EXE L.PCX /Q".
//
// Shows the picture over the whole text screen until a key is pressed or a
// few seconds have passed. /Q: no messages, also when the picture cannot be
// read (the program then ends at once).
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "pc/machine.h"
#include "pc/pcx.h"
#include "pc/terminal.h"

namespace {

constexpr const char* kUsage = "Usage: pcxshow FILE.PCX [/Q]\n";

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  bool quiet = false;
  bool options = true;  // until "--"
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (options && (a == "--help" || a == "-h")) {
      std::cout << kUsage
                << "Show the PCX picture FILE.PCX over the whole terminal until a key is\n"
                   "pressed or three seconds have passed. A file not found under its name\n"
                   "is looked for in lower case (DOS names).\n"
                   "\n"
                   "  /Q, -q         no messages, also when the picture cannot be read\n"
                   "  -h, --help     show this help and exit\n"
                   "  -V, --version  show the version and exit\n"
                   "\n"
                   "Exit status: 0 shown, 1 the picture could not be read or shown, 2 usage.\n";
      return 0;
    }
    if (options && (a == "--version" || a == "-V")) {
      std::cout << "pcxshow (KV) " KV_VERSION "\n";
      return 0;
    }
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "/Q" || a == "/q" || a == "-q")) {
      quiet = true;
    } else if (options && a.size() > 1 && a[0] == '-') {
      std::cerr << "pcxshow: unknown option " << a << "\n" << kUsage
                << "Try 'pcxshow --help' for more information.\n";
      return 2;
    } else if (path.empty()) {
      path = a;
    }
  }
  if (path.empty()) {
    if (!quiet) std::cerr << kUsage << "Try 'pcxshow --help' for more information.\n";
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // DOS names: the picture may lie under another letter case.
    for (auto& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    in.open(path, std::ios::binary);
  }
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  auto picture = pc::DecodePcx(data, &error);
  if (!picture) {
    if (!quiet) std::cerr << "pcxshow: " << path << ": " << (in ? error : "cannot open") << "\n";
    return 1;
  }
  if (!pc::StartTerminal()) return 1;
  pc::DrawPicture(*picture);
  pc::Machine& m = pc::M();
  m.keyboard->Await(3000);  // a key ends the picture early
  m.keyboard->Flush();
  pc::StopTerminal();
  return 0;
}
