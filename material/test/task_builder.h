// Hand-made task records for the checks' tests, from UTF-8 texts.
#pragma once

#include <string>

#include "material/model.h"
#include "material/text.h"
#include "pc/cp866.h"

namespace material::testing {

inline std::string Field78(const std::string& utf8) {
  return PadRight(pc::ToCp866(utf8), data::kLineWidth);
}

inline Task LineTask(data::TaskKind kind, const std::string& line, const std::string& tmpl,
                     const std::string& answer) {
  Task t;
  t.ku = 1;
  t.kz = 1;
  t.vz = kind;
  t.pscr = Field78(line);
  t.pctr = Field78(tmpl);
  t.pcdm[0] = Field78(answer);
  return t;
}

}  // namespace material::testing
