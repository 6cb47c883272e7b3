// Typed reads of the material's TOML tables, each reporting a missing key,
// a wrong type or an out-of-range number where it was found.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <toml++/toml.h>

#include "material/report.h"

namespace material {

// `base` placed at `node` in its file (at a text's first character when
// its characters can be placed one by one).
Where AtNode(Where base, const toml::node& node);
// At the value of `key`, or at the table when it has none.
Where AtKey(Where base, const toml::table& table, std::string_view key);
// A file that is no TOML: the parser's message at its place.
void ReportParseError(const std::string& file, const toml::parse_error& e, Report* report);

class TableReader {
 public:
  // Problems of the table itself are reported at the table's place unless
  // `where` has one.
  TableReader(const toml::table& table, Where where, Report* report)
      : table_(table), where_(where.line ? std::move(where) : AtNode(std::move(where), table)),
        report_(report) {}

  // Reports every key of the table that is not in `allowed`.
  void OnlyKeys(std::initializer_list<std::string_view> allowed) const;

  bool Has(std::string_view key) const { return table_.contains(key); }

  // A whole number in [lo, hi].
  std::optional<int64_t> Int(std::string_view key, int64_t lo, int64_t hi,
                             bool required = true) const;
  // A catalogue number: 1 up to the largest LONG.
  std::optional<int32_t> Number(std::string_view key = "number") const;
  std::optional<std::string> String(std::string_view key, bool required = true) const;
  std::optional<bool> Bool(std::string_view key) const;  // absent: nullopt, no report

  const toml::table& Table() const { return table_; }
  const Where& At() const { return where_; }
  Where At(std::string_view key) const { return AtKey(where_, table_, key); }
  Report* Out() const { return report_; }
  void Fail(const std::string& what) const { report_->Add(where_, what); }
  void FailAt(std::string_view key, const std::string& what) const { report_->Add(At(key), what); }

 private:
  const toml::node* Get(std::string_view key, bool required) const;

  const toml::table& table_;
  Where where_;
  Report* report_;
};

}  // namespace material
