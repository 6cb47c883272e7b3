// The catalogue that ships with the system compiles and passes every check.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "material/compiler.h"
#include "material/help.h"

namespace material {
namespace {

TEST(ShippedMaterial, CatalogueHasNoProblems) {
  Report report;
  Catalogue cat = CompileDirectory(KV_MATERIAL_DIR, &report);
  std::string all;
  for (const auto& m : report.Messages()) all += m + "\n";
  EXPECT_TRUE(report.Ok()) << all;
  // A warning is a wrong marking that the check would accept: the shipped
  // tasks have none.
  std::string warnings;
  for (const auto& w : report.Warnings()) warnings += w + "\n";
  EXPECT_TRUE(report.Warnings().empty()) << warnings;
  EXPECT_FALSE(cat.topics.empty());
  EXPECT_FALSE(cat.tasks.empty());
  bool kinds[5] = {};
  for (const Task& t : cat.tasks) kinds[t.vz] = true;
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(kinds[k]) << "no task of kind " << k;
}

TEST(ShippedMaterial, HelpFileHasNoProblems) {
  std::ifstream in(std::string(KV_MATERIAL_DIR) + "/help/zenka.txt", std::ios::binary);
  // ASSERT ends the test when the file cannot be opened; going on would hand CompileHelp an empty
  // text.
  ASSERT_TRUE(in);
  std::ostringstream text;
  text << in.rdbuf();
  Report report;
  CompileHelp(text.str(), "zenka.txt", &report);
  EXPECT_TRUE(report.Ok()) << (report.Ok() ? "" : report.Messages()[0]);
}

}  // namespace
}  // namespace material
