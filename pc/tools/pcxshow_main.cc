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

int main(int argc, char** argv) {
  std::string path;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "/Q" || a == "/q" || a == "-q") quiet = true;
    else if (path.empty()) path = a;
  }
  if (path.empty()) {
    if (!quiet) std::cerr << "usage: pcxshow FILE.PCX [/Q]\n";
    return 1;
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
