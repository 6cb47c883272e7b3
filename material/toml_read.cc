/*
 * Reads typed values out of one TOML table and reports what is wrong with them at the table's
 * place in the source. The getters return nullopt after a report instead of throwing, so a caller
 * can go on and gather further problems. An optional key that is absent also gives nullopt, but
 * without a report; Has tells the two apart.
 */
#include "material/toml_read.h"

#include <limits>

namespace material {

void TableReader::OnlyKeys(std::initializer_list<std::string_view> allowed) const {
  for (auto&& [key, value] : table_) {
    bool known = false;
    for (std::string_view a : allowed) known = known || key.str() == a;
    if (!known)
      Fail("unknown key \"" + std::string(key.str()) + "\" (line " +
           std::to_string(value.source().begin.line) + ")");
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
  // value_exact does not convert, so 1.0 or true is refused here rather than taken as 1.
  auto v = n->value_exact<int64_t>();
  if (!v) {
    Fail("\"" + std::string(key) + "\" must be a whole number");
    return std::nullopt;
  }
  if (*v < lo || *v > hi) {
    Fail("\"" + std::string(key) + "\" is " + std::to_string(*v) + ", must be " +
         std::to_string(lo) + " to " + std::to_string(hi));
    return std::nullopt;
  }
  return v;
}

std::optional<int32_t> TableReader::Number(std::string_view key) const {
  // The upper bound is what makes the narrowing cast below lossless; both must change together.
  auto v = Int(key, 1, std::numeric_limits<int32_t>::max());
  if (!v) return std::nullopt;
  return static_cast<int32_t>(*v);
}

std::optional<std::string> TableReader::String(std::string_view key, bool required) const {
  const toml::node* n = Get(key, required);
  if (!n) return std::nullopt;
  auto v = n->value_exact<std::string>();
  if (!v) Fail("\"" + std::string(key) + "\" must be a text in quotes");
  return v;
}

std::optional<bool> TableReader::Bool(std::string_view key) const {
  const toml::node* n = table_.get(key);
  if (!n) return std::nullopt;
  auto v = n->value_exact<bool>();
  if (!v) Fail("\"" + std::string(key) + "\" must be true or false");
  return v;
}

}  // namespace material
