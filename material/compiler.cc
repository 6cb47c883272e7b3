/*
 * Turns a directory of TOML sources into one Catalogue, sending what is wrong to a shared Report
 * and carrying on where it can. CompileDirectory feeds the files to one Compiler: topic files go
 * down through sub-topics, exercises and tasks, while rule pages and titles go to readers of their
 * own. The number maps live as long as the Compiler, so repeats are found across files. Checks
 * that need the whole material, such as references to rule pages and whether tasks can be solved,
 * wait for Finish, which must therefore come last.
 */
#include "material/compiler.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <toml++/toml.h>

#include "material/rule_source.h"
#include "material/solvable.h"
#include "material/task_source.h"
#include "material/text.h"
#include "material/toml_read.h"

namespace material {

// emplace keeps the first entry, so a number in a.toml, b.toml and c.toml is reported twice, both
// times naming a.toml. The caller stores the repeated item all the same.
void Compiler::Unique(std::map<int32_t, std::string>* seen, const char* what, int32_t number,
                      const Where& where) {
  auto [it, fresh] = seen->emplace(number, where.file);
  if (!fresh)
    report_->Add(where, std::string(what) + " number " + std::to_string(number) +
                            " repeated (first in " + it->second + ")");
}

void Compiler::TopicFile(const std::string& file, std::string_view text) {
  toml::table doc;
  try {
    doc = toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    ReportParseError(file, e, report_);
    return;
  }
  TableReader top(doc, {file}, report_);
  top.OnlyKeys({"topic", "subtopic"});
  const toml::table* topic = doc["topic"].as_table();
  if (!topic) {
    report_->Add({file}, "[topic] with number and name is missing");
    return;
  }
  TableReader tr(*topic, {file, 0, 0, "topic"}, report_);
  tr.OnlyKeys({"number", "name"});
  auto kt = tr.Number();
  auto name = tr.String("name");
  // Sub-topics store the topic's number, so without it the rest of the file is not read. A missing
  // name does not stop the reading.
  if (!kt) return;
  Where topic_at{file, 0, 0, "topic " + std::to_string(*kt)};
  Unique(&topics_, "topic", *kt, topic_at);
  Topic t;
  t.kt = *kt;
  if (name) ToField(*name, kNameWidth, "name", AtKey(topic_at, *topic, "name"), report_, &t.tnaz);
  out_.topics.push_back(t);

  const toml::array* subs = doc["subtopic"].as_array();
  if (!subs) {
    report_->Add(topic_at, "no [[subtopic]]");
    return;
  }
  for (const toml::node& n : *subs) {
    const toml::table* st = n.as_table();
    if (!st) continue;
    // Until the number is known, messages can place the sub-topic only by its source line;
    // afterwards the number takes over.
    Where at{file, 0, 0, "sub-topic at line " + std::to_string(n.source().begin.line)};
    TableReader sr(*st, at, report_);
    sr.OnlyKeys({"number", "name", "exercise"});
    auto kp = sr.Number();
    auto pname = sr.String("name");
    if (!kp) continue;
    at.item = "sub-topic " + std::to_string(*kp);
    Unique(&subtopics_, "sub-topic", *kp, at);
    Subtopic s;
    s.kt = *kt;
    s.kp = *kp;
    if (pname) ToField(*pname, kNameWidth, "name", sr.At("name"), report_, &s.pnaz);
    out_.subtopics.push_back(s);
    const toml::array* exs = (*st)["exercise"].as_array();
    if (!exs) {
      report_->Add(at, "no [[subtopic.exercise]]");
      continue;
    }
    for (const toml::node& e : *exs) {
      const toml::table* et = e.as_table();
      if (!et) continue;
      Exercise(TableReader(*et, {file, 0, 0, "exercise at line " +
                                                  std::to_string(e.source().begin.line)},
                           report_),
               *kp);
    }
  }
}

// Works with two readers: `first` knows only the source line and serves to get the number, then
// `r` reads the same table with a place that carries the number.
void Compiler::Exercise(const TableReader& first, int32_t subtopic) {
  first.OnlyKeys({"number", "name", "use", "task"});
  auto ku = first.Number();
  if (!ku) return;
  Where at = AtNode({first.At().file, *ku}, first.Table());
  TableReader r(first.Table(), at, report_);
  auto name = r.String("name");
  auto use = r.String("use");
  Unique(&exercises_, "exercise", *ku, at);
  // Qualified because inside the class the plain name means this method.
  material::Exercise ex;
  ex.kp = subtopic;
  ex.ku = *ku;
  if (name) ToField(*name, kNameWidth, "name", r.At("name"), report_, &ex.unaz);
  if (use) {
    // Finish counts both 1 and 2 as offered in the credit test. A wrong word is reported and
    // leaves the field as it was, and the exercise is still stored.
    if (*use == "training") ex.zach = 0;
    else if (*use == "test") ex.zach = 1;
    else if (*use == "both") ex.zach = 2;
    else r.Fail("\"use\" is \"" + *use + "\", must be training, test or both");
  }
  out_.exercises.push_back(ex);

  const toml::array* tasks = r.Table()["task"].as_array();
  // An absent task array and an empty one both count as 0 and give the same message. Too many
  // tasks are reported but still read.
  std::size_t count = tasks ? tasks->size() : 0;
  if (count == 0) r.Fail("no [[subtopic.exercise.task]]");
  if (count > data::kMaxTasks)
    r.Fail("exercise " + std::to_string(*ku) + " has " + std::to_string(count) +
           " tasks, at most 20");
  if (!tasks) return;
  for (const toml::node& n : *tasks) {
    const toml::table* tt = n.as_table();
    if (!tt) continue;
    Where task_at = AtNode(at, n);
    if (auto kz = (*tt)["number"].value_exact<int64_t>()) task_at.task = static_cast<int32_t>(*kz);
    TableReader tr(*tt, task_at, report_);
    Task task;
    bool ok = ReadTask(tr, *ku, &task);
    // Tasks still at number 0 are not registered, or two of them would be reported as repeats of
    // each other.
    if (task.kz != 0) Unique(&tasks_, "task", task.kz, task_at);
    out_.tasks.push_back(task);
    // The solvability checks speak of the answer (or what stands for it);
    // their positions are those of the stored line, not of the source.
    Where check_at = task_at;
    // The first key present wins: a task with both "text" and "marks" is reported at "text". With
    // none of the three, the place stays that of the task.
    for (const char* key : {"answer", "text", "marks"}) {
      if (tt->contains(key)) {
        check_at = AtKey(task_at, *tt, key);
        break;
      }
    }
    check_at.verbatim = false;
    // These three lists run parallel to out_.tasks and Finish reads them by the same index, so
    // each stored task needs one entry in each, even when ReadTask failed.
    task_check_at_.push_back(check_at);
    task_rules_at_.push_back(AtKey(task_at, *tt, "rules"));
    task_readable_.push_back(ok);
  }
}

void Compiler::RulesFile(const std::string& file, std::string_view text) {
  // Starting at the old size keeps pages of earlier files from being registered again and reported
  // as repeated. With 3 pages before and 2 added, only indexes 3 and 4 are checked.
  std::size_t before = out_.rules.size();
  ReadRulesFile(file, text, report_, &out_.rules);
  for (std::size_t i = before; i < out_.rules.size(); ++i) {
    Where at{file, 0, 0, "rule page " + std::to_string(out_.rules[i].kpr)};
    Unique(&rule_files_, "rule page", out_.rules[i].kpr, at);
  }
}

void Compiler::TitlesFile(const std::string& file, std::string_view text) {
  titles_seen_ = true;
  ReadTitlesFile(file, text, report_, &out_.titles);
}

Catalogue Compiler::Finish() {
  if (!titles_seen_) report_->Add({}, "titles.toml is missing");
  std::set<int32_t> pages;
  for (const RulePage& p : out_.rules) pages.insert(p.kpr);
  std::set<int32_t> credit;  // exercises the credit test offers
  for (const material::Exercise& e : out_.exercises)
    if (e.zach != 0) credit.insert(e.ku);
  for (std::size_t i = 0; i < out_.tasks.size(); ++i) {
    const Task& t = out_.tasks[i];
    // A 0 is an empty slot, not a reference. This check also runs for tasks that could not be read
    // properly; the solvability checks below do not.
    for (int32_t k : t.kpr)
      if (k != 0 && !pages.count(k))
        report_->Add(task_rules_at_[i], "rule page " + std::to_string(k) + " does not exist");
    if (!task_readable_[i]) continue;
    for (const std::string& problem : TaskProblems(t)) report_->Add(task_check_at_[i], problem);
    // From here on the loop handles marking tasks only; a check for other kinds has to go above
    // this line.
    if (t.vz != data::KindMarking) continue;
    if (credit.count(t.ku))
      for (const std::string& problem : CreditMarkingProblems(t))
        report_->Add(task_check_at_[i], problem);
    for (const std::string& warning : MarkingWarnings(t)) report_->Warn(task_check_at_[i], warning);
  }
  return out_;
}

namespace {

// Binary mode hands the parser the file's bytes without newline translation. A file that cannot be
// opened gives an empty string.
std::string ReadWhole(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The *.toml files of dir in name order; every other file there (but a
// hidden one) gets a warning, since "05-x.TOML" or "05-x.toml.txt" look
// read and are not.
template <typename Name>
std::vector<std::filesystem::path> TomlFiles(const std::filesystem::path& dir, Name name,
                                             Report* report) {
  std::vector<std::filesystem::path> out, skipped;
  // With the error code, a directory that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    if (!e.is_regular_file()) continue;
    if (e.path().extension() == ".toml") out.push_back(e.path());
    else if (e.path().filename().string().front() != '.') skipped.push_back(e.path());
  }
  // Directory order is unspecified; sorting fixes the order of the catalogue and which of two
  // repeated numbers counts as the first.
  std::sort(out.begin(), out.end());
  std::sort(skipped.begin(), skipped.end());
  for (const auto& p : skipped)
    report->Warn({name(p)}, "skipped: only files whose names end in \".toml\" are read");
  return out;
}

}  // namespace

Catalogue CompileDirectory(const std::filesystem::path& given, Report* report) {
  std::filesystem::path dir = std::filesystem::absolute(given).lexically_normal();
  // A trailing slash leaves an empty last component: "/w/mat/" becomes "/w/mat".
  if (dir.filename().empty()) dir = dir.parent_path();
  Compiler c(report);
  // Files are named as the directory was given, so that a message's name
  // opens from where kvmat was run.
  auto name = [&](const std::filesystem::path& p) {
    // Given "mat" in /w, "/w/mat/rules/a.toml" is named "mat/rules/a.toml"; given ".", it would be
    // "rules/a.toml" under that directory.
    return (given / std::filesystem::relative(p, dir)).lexically_normal().generic_string();
  };
  std::vector<std::filesystem::path> topics = TomlFiles(dir / "catalogue", name, report);
  if (topics.empty()) report->Add({name(dir / "catalogue")}, "no topic files (*.toml)");
  for (const auto& p : topics) c.TopicFile(name(p), ReadWhole(p));
  for (const auto& p : TomlFiles(dir / "rules", name, report)) c.RulesFile(name(p), ReadWhole(p));
  if (std::filesystem::exists(dir / "titles.toml"))
    c.TitlesFile(name(dir / "titles.toml"), ReadWhole(dir / "titles.toml"));
  return c.Finish();
}

}  // namespace material
