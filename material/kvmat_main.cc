// kvmat: checks the teaching material and compiles it into the catalogue
// data files and the help file.
//
//   kvmat check MATERIAL              the checks only
//   kvmat catalogue MATERIAL OUT/DAT  the checks, then the six catalogue files
//   kvmat help SOURCE.txt OUT.HLP     the help file in code page 866
//
// Exit code 0 on success, 1 when the material is refused (every problem is
// printed on stderr), 2 on a usage or output error.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "material/compiler.h"
#include "material/help.h"
#ifdef KV_MATERIAL_WRITER
#include "material/write.h"
#endif

namespace {

// Warnings refuse nothing: they are printed whether or not the material is
// accepted.
void PrintWarnings(const material::Report& report) {
  for (const std::string& w : report.Warnings()) std::cerr << w << "\n";
}

int Refused(const material::Report& report) {
  for (const std::string& m : report.Messages()) std::cerr << m << "\n";
  std::cerr << "kvmat: material refused (" << report.Messages().size() << " problem"
            << (report.Messages().size() == 1 ? "" : "s") << ")\n";
  return 1;
}

int Usage() {
  std::cerr << "usage: kvmat check MATERIAL\n"
               "       kvmat catalogue MATERIAL OUT/DAT\n"
               "       kvmat help SOURCE.txt OUT.HLP\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string command = argv[1];
  if (command == "check" && argc == 3) {
    material::Report report;
    material::CompileDirectory(argv[2], &report);
    PrintWarnings(report);
    return report.Ok() ? 0 : Refused(report);
  }
  if (command == "catalogue" && argc == 4) {
    material::Report report;
    material::Catalogue cat = material::CompileDirectory(argv[2], &report);
    PrintWarnings(report);
    if (!report.Ok()) return Refused(report);
#ifdef KV_MATERIAL_WRITER
    std::string error;
    if (!material::WriteCatalogue(cat, argv[3], &error)) {
      std::cerr << "kvmat: " << error << "\n";
      return 2;
    }
    return 0;
#else
    std::cerr << "kvmat: built without the data-file layer; cannot write " << argv[3] << "\n";
    return 2;
#endif
  }
  if (command == "help" && argc == 4) {
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
      std::cerr << "kvmat: cannot read " << argv[2] << "\n";
      return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    material::Report report;
    std::string bytes = material::CompileHelp(text.str(), argv[2], &report);
    if (!report.Ok()) return Refused(report);
    std::string tmp = std::string(argv[3]) + ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out << bytes;
      if (!out.flush()) {
        std::cerr << "kvmat: cannot write " << argv[3] << "\n";
        return 2;
      }
    }
    if (std::rename(tmp.c_str(), argv[3]) != 0) {
      std::cerr << "kvmat: cannot write " << argv[3] << "\n";
      return 2;
    }
    return 0;
  }
  return Usage();
}
