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

class TableReader {
 public:
  TableReader(const toml::table& table, Where where, Report* report)
      : table_(table), where_(std::move(where)), report_(report) {}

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
  Report* Out() const { return report_; }
  void Fail(const std::string& what) const { report_->Add(where_, what); }

 private:
  const toml::node* Get(std::string_view key, bool required) const;

  const toml::table& table_;
  Where where_;
  Report* report_;
};

}  // namespace material
