/*
 * Reads typed values from parsed TOML tables and turns each problem into a report entry with a
 * file position. The typed getters look up a node, test its type and return nullopt on failure,
 * after reporting it through Fail or FailAt. Positions come from AtNode and fall back to the table
 * when a key is missing.
 */
#include "material/toml_read.h"

#include <limits>

#include "material/text.h"

namespace material {

Where AtNode(Where w, const toml::node& node) {
  const toml::source_region& s = node.source();
  if (s.begin.line == 0) return w;
  w.line = static_cast<int>(s.begin.line);
  w.column = static_cast<int>(s.begin.column);
  w.verbatim = false;
  // The region runs from the opening quote to past the closing one; an
  // escape or a line break would make it longer than the text and quotes.
  if (const toml::value<std::string>* text = node.as_string();
      text && s.end.line == s.begin.line &&
      s.end.column - s.begin.column == CountChars(text->get()) + 2) {
    // Example: "abc" in quotes from column 5 ends at column 10, and 10 - 5 equals 3 + 2, so the
    // text starts at column 6.
    w.column += 1;
    w.verbatim = true;
  }
  return w;
}

Where AtKey(Where base, const toml::table& table, std::string_view key) {
  const toml::node* n = table.get(key);
  return AtNode(std::move(base), n ? *n : table);
}

void ReportParseError(const std::string& file, const toml::parse_error& e, Report* report) {
  Where at{file};
  at.line = static_cast<int>(e.source().begin.line);
  at.column = static_cast<int>(e.source().begin.column);
  report->Add(at, std::string(e.description()));
}

void TableReader::OnlyKeys(std::initializer_list<std::string_view> allowed) const {
  for (auto&& [key, value] : table_) {
    (void)value;
    bool known = false;
    for (std::string_view a : allowed) known = known || key.str() == a;
    if (!known) {
      Where at = where_;
      // The key's own position, since At(key) would give that of its value.
      at.line = static_cast<int>(key.source().begin.line);
      at.column = static_cast<int>(key.source().begin.column);
      report_->Add(at, "unknown key \"" + std::string(key.str()) + "\"");
    }
  }
}

const toml::node* TableReader::Get(std::string_view key, bool required) const {
  const toml::node* n = table_.get(key);
  if (!n && required) Fail("\"" + std::string(key) + "\" is missing");
  return n;
}

std::optional<int64_t> TableReader::Int(std::string_view key, int64_t lo, int64_t hi,
                                        bool required) const {
  const toml::node* n = Get(key, required);
  if (!n) return std::nullopt;
  // The exact read converts nothing, so 3.0 is refused as a whole number.
  auto v = n->value_exact<int64_t>();
  if (!v) {
    FailAt(key, "\"" + std::string(key) + "\" must be a whole number");
    return std::nullopt;
  }
  if (*v < lo || *v > hi) {
    FailAt(key, "\"" + std::string(key) + "\" is " + std::to_string(*v) + ", must be " +
         std::to_string(lo) + " to " + std::to_string(hi));
    return std::nullopt;
  }
  return v;
}

std::optional<int32_t> TableReader::Number(std::string_view key) const {
  // This range makes the narrowing cast below lossless; a missing key is reported too, as Int
  // requires it by default.
  auto v = Int(key, 1, std::numeric_limits<int32_t>::max());
  if (!v) return std::nullopt;
  return static_cast<int32_t>(*v);
}

std::optional<std::string> TableReader::String(std::string_view key, bool required) const {
  const toml::node* n = Get(key, required);
  if (!n) return std::nullopt;
  auto v = n->value_exact<std::string>();
  if (!v) FailAt(key, "\"" + std::string(key) + "\" must be a text in quotes");
  return v;
}

std::optional<bool> TableReader::Bool(std::string_view key) const {
  // Bypasses Get because an absent key is no problem here.
  const toml::node* n = table_.get(key);
  if (!n) return std::nullopt;
  auto v = n->value_exact<bool>();
  if (!v) FailAt(key, "\"" + std::string(key) + "\" must be true or false");
  return v;
}

}  // namespace material
