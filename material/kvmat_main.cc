// kvmat: checks the teaching material, compiles it into the catalogue data
// files and the help file, and replaces the catalogue of a data directory.
//
// Exit code 0 on success, 1 when the material is refused (every problem is
// printed on stderr), 2 on a usage or output error, 3 when the data
// directory is in use (a kv or another kvmat has it open).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "material/compiler.h"
#include "material/help.h"
#include "material/install.h"
#include "material/write.h"

namespace {

// Warnings refuse nothing: they are printed whether or not the material is
// accepted.
void PrintWarnings(const material::Report& report) {
  // The lines go out as the report words them, without the "kvmat:" prefix that the install
  // warnings get.
  for (const std::string& w : report.Warnings()) std::cerr << w << "\n";
}

constexpr const char* kUsage =
    "Usage: kvmat check MATERIAL\n"
    "       kvmat catalogue MATERIAL DIR/DAT\n"
    "       kvmat update NEW/DAT DIR/DAT\n"
    "       kvmat resume DIR/DAT\n"
    "       kvmat help SOURCE.txt OUT.HLP\n";

constexpr const char* kHelp =
    "Check the KV teaching material, compile it, and replace the catalogue\n"
    "of a data directory.\n"
    "\n"
    "  check MATERIAL            check the sources in MATERIAL (catalogue/*.toml,\n"
    "                            rules/*.toml, titles.toml); nothing is written\n"
    "  catalogue MATERIAL DIR/DAT\n"
    "                            check and compile the sources, and put the\n"
    "                            catalogue into DIR/DAT as 'update' does\n"
    "  update NEW/DAT DIR/DAT    replace the catalogue of DIR/DAT by the compiled\n"
    "                            one in NEW/DAT (e.g. /usr/share/kv/DAT)\n"
    "  resume DIR/DAT            complete (or undo) an update that was cut off\n"
    "  help SOURCE.txt OUT.HLP   convert the help text into the help file\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "An update writes the new files beside the old ones and renames them into\n"
    "place once all are complete and flushed; it is refused while a kv has the\n"
    "data directory open. Groups, pupils and results (GRUP, SOST, REZR, REZ1)\n"
    "are never touched; stored results of exercises or tasks that the new\n"
    "catalogue lacks are reported.\n"
    "\n"
    "Exit status: 0 done, 1 material refused, 2 usage or file error,\n"
    "3 the data directory is in use.\n";

// Prints each problem, then their count, and gives the exit code for refused material.
int Refused(const material::Report& report) {
  for (const std::string& m : report.Messages()) std::cerr << m << "\n";
  std::cerr << "kvmat: material refused (" << report.Messages().size() << " problem"
            << (report.Messages().size() == 1 ? "" : "s") << ")\n";
  return 1;
}

int Usage() {
  std::cerr << kUsage << "Try 'kvmat --help' for more information.\n";
  return 2;
}

// Turns the result of an install into output and exit code. Warnings come first because they can
// be set even when a later step of the install failed. Only in_use gives 3; other failures, such
// as a directory not named DAT, give 2.
int Installed(const material::InstallResult& r, const std::string& dat) {
  for (const std::string& w : r.warnings) std::cerr << "kvmat: warning: " << w << "\n";
  if (!r.ok) {
    std::cerr << "kvmat: " << r.error << "\n";
    return r.in_use ? 3 : 2;
  }
  std::cout << "kvmat: the catalogue of " << dat << " is in place\n";
  return 0;
}

// Reads the whole source, compiles it in memory and writes nothing unless the report is clear. An
// empty source has no lines to object to and gives an empty help file.
int Help(const char* source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << "kvmat: cannot read " << source << "\n";
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  material::Report report;
  std::string bytes = material::CompileHelp(text.str(), source, &report);
  if (!report.Ok()) return Refused(report);
  // Written beside the target, so that the rename stays within one directory and an existing help
  // file is kept until the new one is fully written.
  std::string tmp = target + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The flush brings out a write error, such as a full disk, while it can still stop the rename.
    // The block then closes the stream before the file is renamed.
    if (!out.flush()) {
      std::cerr << "kvmat: cannot write " << target << "\n";
      return 2;
    }
  }
  if (std::rename(tmp.c_str(), target.c_str()) != 0) {
    std::cerr << "kvmat: cannot write " << target << "\n";
    return 2;
  }
  return 0;
}

}  // namespace

// Picks the command by its name and its exact number of arguments; whatever matches no branch ends
// in the usage text with code 2.
int main(int argc, char** argv) {
  // The options count only as the sole argument: "kvmat check --help" has argc 3 and takes --help
  // for the material directory.
  if (argc == 2) {
    std::string_view a = argv[1];
    if (a == "--help" || a == "-h") {
      std::cout << kUsage << "\n" << kHelp;
      return 0;
    }
    if (a == "--version" || a == "-V") {
      std::cout << "kvmat (KV) " KV_VERSION "\n";
      return 0;
    }
  }
  if (argc < 3) return Usage();
  const std::string command = argv[1];
  if (command == "check" && argc == 3) {
    material::Report report;
    // The catalogue returned is dropped; check wants only what the compiler put in the report.
    material::CompileDirectory(argv[2], &report);
    PrintWarnings(report);
    return report.Ok() ? 0 : Refused(report);
  }
  if (command == "catalogue" && argc == 4) {
    material::Report report;
    material::Catalogue cat = material::CompileDirectory(argv[2], &report);
    PrintWarnings(report);
    if (!report.Ok()) return Refused(report);
    std::filesystem::path out = std::filesystem::absolute(argv[3]).lexically_normal();
    // A trailing slash leaves an empty last component: "school/DAT/" has no filename, and its
    // parent path is "school/DAT". Without this step the test for the name DAT below would fail.
    if (out.filename().empty()) out = out.parent_path();
    std::error_code ec;
    // A new data directory is made on demand, but only under the name InstallCatalogue accepts, so
    // a mistyped path leaves no directory behind. The error code is not looked at here, since
    // InstallCatalogue reports a directory that does not exist.
    if (out.filename() == "DAT") std::filesystem::create_directories(out, ec);
    // The lambda holds cat by reference, which is enough because InstallCatalogue calls it before
    // it returns. It runs after the lock and the holds are taken, so nothing is staged while the
    // directory is in use.
    return Installed(material::InstallCatalogue(out,
                                                [&](const std::filesystem::path& staged,
                                                    std::string* error) {
                                                  return material::WriteCatalogue(cat, staged,
                                                                                  error);
                                                }),
                     argv[3]);
  }
  if (command == "update" && argc == 4) {
    std::error_code ec;
    // Compares the directories themselves, so two spellings of one path, or a symbolic link, are
    // caught too. If a path cannot be looked up the result is false, and the install reports the
    // trouble.
    if (std::filesystem::equivalent(argv[2], argv[3], ec)) {
      std::cerr << "kvmat: " << argv[2] << " is the data directory itself\n";
      return 2;
    }
    return Installed(material::InstallCatalogue(argv[3], material::CopyCatalogueFrom(argv[2])),
                     argv[3]);
  }
  if (command == "resume" && argc == 3) {
    // Also succeeds, silently, when there is no stage directory and so nothing to complete or
    // undo.
    material::InstallResult r = material::ResumeInstall(argv[2]);
    if (!r.ok) {
      std::cerr << "kvmat: " << r.error << "\n";
      return r.in_use ? 3 : 2;
    }
    return 0;
  }
  if (command == "help" && argc == 4) return Help(argv[2], argv[3]);
  return Usage();
}
