// Rule pages and screen titles from their source files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "material/model.h"
#include "material/report.h"

namespace material {

// One rule line after its colour markup: code page 866 characters with the
// letter colour and background of each (at most 76 of them).
struct RuleLine {
  std::string chars;
  std::vector<uint8_t> fore, back;
};

// "{F text}" and "{F/B text}" spans over the page colours `fore` on `back`;
// "{{" and "}}" are braces. False with *error set on bad markup or a
// character code page 866 lacks.
bool ParseRuleLine(std::string_view utf8, uint8_t fore, uint8_t back, RuleLine* out,
                   std::string* error);

// A rules file: any number of [[page]] tables. Each page found is appended
// together with the place it came from.
void ReadRulesFile(const std::string& file, std::string_view text, Report* report,
                   std::vector<RulePage>* pages);

// titles.toml: lines = [...], at most 20 of at most 40 characters.
bool ReadTitlesFile(const std::string& file, std::string_view text, Report* report,
                    Titles* titles);

}  // namespace material
