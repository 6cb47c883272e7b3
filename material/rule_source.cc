/*
 * Reads rule pages and title lines from TOML into fixed-size records, reporting problems by place.
 * ReadRulesFile cuts a page's text into lines and hands them to ParseRuleLine, which strips the
 * colour markup and gives one colour pair per character; the result is padded to full width.
 * Problems inside a page do not stop the reading, and ReadRulesFile returns nothing, so callers
 * learn of them from the report; ReadTitlesFile also returns false.
 */
#include "material/rule_source.h"

#include <algorithm>

#include <toml++/toml.h>

#include "material/text.h"
#include "material/toml_read.h"
#include "pc/cp866.h"

namespace material {
namespace {

// Takes one or two digits and moves *pos past them, even when the value is refused. "123" reads as
// 12 and leaves the "3" for the caller to reject; "16" is out of range.
bool ReadColour(std::string_view s, std::size_t* pos, uint8_t* out) {
  std::size_t start = *pos;
  int v = 0;
  while (*pos < s.size() && s[*pos] >= '0' && s[*pos] <= '9' && *pos - start < 2)
    v = v * 10 + (s[(*pos)++] - '0');
  if (*pos == start || v > 15) return false;
  *out = static_cast<uint8_t>(v);
  return true;
}

// "F/B" of the page colour.
bool ParsePair(std::string_view s, uint8_t* fore, uint8_t* back) {
  std::size_t pos = 0;
  return ReadColour(s, &pos, fore) && pos < s.size() && s[pos++] == '/' &&
         ReadColour(s, &pos, back) && pos == s.size();
}

}  // namespace

// One pass in which f and b hold the colours in force: markup changes them, other characters are
// stored with them, so index i means the same character in chars, fore and back. On false *out
// keeps what was read so far.
bool ParseRuleLine(std::string_view utf8, uint8_t fore, uint8_t back, RuleLine* out,
                   std::string* error) {
  *out = {};
  uint8_t f = fore, b = back;
  bool in_span = false;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::size_t start = pos;
    char32_t c = pc::DecodeUtf8(utf8, &pos);
    // Inside a span the first "}" closes it even when another follows: "{4 a}}}" stores "a" and
    // then, outside the span, one brace. "{{" is a brace in both places.
    bool literal_brace = (c == '{' || c == '}') && pos < utf8.size() &&
                         utf8[pos] == static_cast<char>(c) && !(c == '}' && in_span);
    if (literal_brace) {
      ++pos;
    } else if (c == '{') {
      if (in_span) {
        *error = "colour spans do not nest";
        return false;
      }
      // "{F text}" keeps the page's background, so nb starts from it.
      uint8_t nf = 0, nb = back;
      if (!ReadColour(utf8, &pos, &nf) ||
          (pos < utf8.size() && utf8[pos] == '/' && !ReadColour(utf8, &(++pos), &nb)) ||
          pos >= utf8.size() || utf8[pos] != ' ') {
        *error = "a colour span is {F text} or {F/B text} with colours 0-15";
        return false;
      }
      // One blank belongs to the markup; "{14  x}" stores a blank and an x.
      ++pos;
      f = nf;
      b = nb;
      in_span = true;
      continue;
    } else if (c == '}') {
      if (!in_span) {
        *error = "a \"}\" without its \"{\" (write }} for a brace)";
        return false;
      }
      f = fore;
      b = back;
      in_span = false;
      continue;
    }
    auto byte = pc::UnicodeToCp866(c);
    if (c < 0x20 || c == 0xFFFD || !byte) {
      *error = "character \"" + std::string(utf8.substr(start, pos - start)) +
               "\" cannot be stored (code page 866)";
      return false;
    }
    out->chars.push_back(static_cast<char>(*byte));
    out->fore.push_back(f);
    out->back.push_back(b);
  }
  if (in_span) {
    *error = "a colour span is not closed with \"}\"";
    return false;
  }
  // Measured after the markup is gone: "{14 ab}" counts as 2.
  if (out->chars.size() > data::kRuleWidth) {
    *error = std::to_string(out->chars.size()) + " characters, at most " +
             std::to_string(data::kRuleWidth);
    return false;
  }
  return true;
}

namespace {

// Line y (from 0) of the page text `node`: at the start of that line of the
// file when the text is a multi-line one whose lines stand there as
// written, else at the text.
Where TextLine(const Where& page, const toml::node& node, const std::string& value,
               std::size_t y) {
  Where at = AtNode(page, node);
  const toml::source_region& s = node.source();
  const auto breaks = static_cast<std::size_t>(std::count(value.begin(), value.end(), '\n'));
  const std::size_t spanned = s.end.line - s.begin.line;
  if (spanned == breaks + 1 || (spanned == breaks && y > 0)) {
    // """ and a line break: the text starts on the next line.
    at.line = static_cast<int>(s.begin.line + y + (spanned == breaks + 1 ? 1 : 0));
    at.column = 1;
  }
  return at;
}

}  // namespace

void ReadRulesFile(const std::string& file, std::string_view text, Report* report,
                   std::vector<RulePage>* pages) {
  toml::table doc;
  try {
    doc = toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    ReportParseError(file, e, report);
    return;
  }
  TableReader top(doc, {file}, report);
  top.OnlyKeys({"page"});
  const toml::array* list = doc["page"].as_array();
  if (!list) {
    report->Add({file}, "no [[page]] in this file");
    return;
  }
  for (const toml::node& n : *list) {
    const toml::table* t = n.as_table();
    if (!t) continue;
    Where where = AtNode({file}, n);
    where.item = "rule page";
    TableReader r(*t, where, report);
    auto number = r.Number();
    if (number) where.item = "rule page " + std::to_string(*number);
    // A second reader, made once `where` carries the page number, for the messages that follow.
    // Its key check comes before the number test, so a page without a number has its unknown keys
    // looked at too.
    TableReader page_reader(*t, where, report);
    page_reader.OnlyKeys({"number", "colour", "text"});
    if (!number) continue;
    // A page with problems is still listed, so that the tasks naming it are
    // not reported as well.
    RulePage page;
    page.kpr = *number;
    auto colour = page_reader.String("colour");
    auto body = page_reader.String("text");
    uint8_t fore = 0, back = 0;
    // A bad pair is reported but leaves what was read: "15" gives fore 15 and back 0, and the
    // lines are still checked with those.
    if (colour && !ParsePair(*colour, &fore, &back))
      report->Add(page_reader.At("colour"),
                  "\"colour\" is \"" + *colour + "\", must be fore/back, e.g. \"15/1\"");
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (body && start <= body->size()) {
      std::size_t nl = body->find('\n', start);
      if (nl == std::string::npos) nl = body->size();
      lines.push_back(body->substr(start, nl - start));
      start = nl + 1;
    }
    // A final line break yields one empty last line, which is no line of the page; an empty text
    // ends up with none.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    if (lines.size() > data::kRuleLines) {
      report->Add(TextLine(where, *t->get("text"), *body, data::kRuleLines),
                  "text has " + std::to_string(lines.size()) + " lines, at most 20");
      lines.resize(data::kRuleLines);
    }
    // Runs over the full page height; rows past the text go through with an empty RuleLine and
    // become blanks in the page colours.
    for (std::size_t y = 0; y < data::kRuleLines; ++y) {
      RuleLine line;
      std::string error;
      if (y < lines.size() && !ParseRuleLine(lines[y], fore, back, &line, &error)) {
        report->Add(TextLine(where, *t->get("text"), *body, y),
                    "text line " + std::to_string(y + 1) + ": " + error);
        continue;
      }
      page.pravilo[y] = PadRight(line.chars, data::kRuleWidth);
      for (std::size_t x = 0; x < data::kRuleWidth; ++x) {
        bool own = x < line.chars.size();
        page.cb[y][x] = own ? line.fore[x] : fore;
        page.cf[y][x] = own ? line.back[x] : back;
      }
    }
    pages->push_back(page);
  }
}

bool ReadTitlesFile(const std::string& file, std::string_view text, Report* report,
                    Titles* titles) {
  toml::table doc;
  try {
    doc = toml::parse(text, file);
  } catch (const toml::parse_error& e) {
    ReportParseError(file, e, report);
    return false;
  }
  TableReader r(doc, {file}, report);
  r.OnlyKeys({"lines"});
  const toml::array* lines = doc["lines"].as_array();
  if (!lines || lines->size() > kTitleLines) {
    report->Add({file}, "\"lines\": at most 20 title lines, e.g. lines = [\"ТЕМЫ\"]");
    return false;
  }
  bool ok = true;
  for (std::size_t i = 0; i < lines->size(); ++i) {
    auto s = (*lines)[i].value_exact<std::string>();
    if (!s) {
      report->Add(AtNode({file}, (*lines)[i]),
                  "title line " + std::to_string(i + 1) + " must be a text in quotes");
      ok = false;
      continue;
    }
    // ToField stands left of ok so that later lines are still checked after a failure.
    ok = ToField(*s, kTitleLineWidth, "title line " + std::to_string(i + 1),
                 AtNode({file}, (*lines)[i]), report, &titles->zagol[i]) &&
         ok;
  }
  return ok;
}

}  // namespace material
