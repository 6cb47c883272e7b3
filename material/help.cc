/*
 * Turns the UTF-8 help source into code page 866 text line by line, noting problems in the report
 * as it goes. Output is built even for bad source, so the caller must look at the report before
 * using the result.
 */
#include "material/help.h"

#include <set>

#include "material/text.h"
#include "pc/cp866.h"

namespace material {

std::string CompileHelp(std::string_view utf8, const std::string& file, Report* report) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  std::string out;
  std::set<std::string> names;
  bool in_page = false;
  std::size_t line_no = 0, start = 0;
  while (start < utf8.size()) {
    std::size_t nl = utf8.find('\n', start);
    if (nl == std::string_view::npos) nl = utf8.size();
    std::string_view line = utf8.substr(start, nl - start);
    // A last line without a newline has nl at the end of the text, so start passes it and the loop
    // stops; the output line still gets its LF.
    start = nl + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Where at{file};
    at.line = static_cast<int>(line_no);
    at.column = 1;
    at.verbatim = true;
    std::string bytes;
    // The width check of a page line is done below on its characters.
    ToField(line, line.size(), "text", at, report, &bytes);
    bytes = TrimRight(bytes);
    if (!line.empty() && line[0] == '@') {
      std::string name = TrimRight(line.substr(1));
      if (name.empty()) report->Add(at, "a page line \"@\" needs the window's name");
      else if (!names.insert(name).second) report->Add(at, "page @" + name + " repeated");
      // Set even for a nameless or repeated page, so one bad "@" line does not make each line
      // below it a problem too.
      in_page = true;
    } else if (!line.empty() && line[0] == ';') {
      // A comment: kept, the help window skips it.
    } else if (!in_page && !TrimRight(line).empty()) {
      // Blank lines may stand before the first page.
      report->Add(at, "text before the first page (@NAME)");
    } else if (CountChars(TrimRight(line)) > kHelpLineWidth) {
      report->Add(at.Char(kHelpLineWidth),
                  std::to_string(CountChars(TrimRight(line))) + " characters, at most 64");
    }
    out += bytes;
    out += '\n';
  }
  return out;
}

}  // namespace material
