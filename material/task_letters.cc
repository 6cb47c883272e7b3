/*
 * Fills the line, template and answer of a letters task, either from one text with gaps in braces
 * or from three separate strings. ReadLetters picks the form; ExpandGaps turns the gap form into
 * the same three strings, so one path converts both to stored fields. The case mark goes in last,
 * after the template has been searched for one written by hand.
 */
#include <string>

#include "material/task_source.h"
#include "material/text.h"
#include "pc/cp866.h"

namespace material {
namespace {

// Puts the case mark on the last blank template position before position
// 78 (which loading always blanks).
bool PlaceCaseMark(std::string* tmpl) {
  // The test uses the old i and then steps down, so with a width of 78 the first index tried is
  // 76, position 77. The template must already be padded to the line's width, as the index is not
  // checked against its size.
  for (std::size_t i = data::kLineWidth - 1; i-- > 0;) {
    if ((*tmpl)[i] == ' ') {
      (*tmpl)[i] = data::CaseMark;
      return true;
    }
  }
  return false;
}

}  // namespace

bool ExpandGaps(std::string_view text, char32_t placeholder, LettersForm* out, std::string* error) {
  *out = {};
  std::size_t pos = 0;
  // Keeps the three strings in step, one position each; a blank in tmpl closes the position to
  // typing. An answer of 0 leaves the answer to the caller, as the empty gap needs.
  auto put = [&](char32_t line, char32_t tmpl, char32_t answer) {
    pc::AppendUtf8(&out->line, line);
    pc::AppendUtf8(&out->tmpl, tmpl);
    if (answer) pc::AppendUtf8(&out->answer, answer);
  };
  while (pos < text.size()) {
    std::size_t at = pos;
    char32_t c = pc::DecodeUtf8(text, &pos);
    if (c == '}') {
      if (pos < text.size() && text[pos] == '}') {
        ++pos;
        put('}', ' ', '}');
        continue;
      }
      *error = "a \"}\" without its \"{\" (write }} for a brace)";
      return false;
    }
    if (c != '{') {
      put(c, ' ', c);
      continue;
    }
    if (pos < text.size() && text[pos] == '{') {
      ++pos;
      put('{', ' ', '{');
      continue;
    }
    // The first "}" ends the gap, so "}}" is no escape inside one.
    std::size_t close = text.find('}', pos);
    if (close == std::string_view::npos) {
      *error = "a gap opened at character " + std::to_string(CountChars(text.substr(0, at)) + 1) +
               " is not closed with \"}\"";
      return false;
    }
    std::string_view inside = text.substr(pos, close - pos);
    pos = close + 1;
    std::string_view expected = inside;
    char32_t cls = 'R';
    std::size_t bar = inside.find('|');
    // "{12|N}" gives the line "..", the template "NN" and the answer "12"; without a bar the class
    // is R.
    if (bar != std::string_view::npos) {
      expected = inside.substr(0, bar);
      std::string_view spec = inside.substr(bar + 1);
      std::size_t p = 0;
      cls = spec.empty() ? 0 : pc::DecodeUtf8(spec, &p);
      // A blank would close the position and the case mark would make case count, so neither can
      // be a class.
      if (spec.empty() || p != spec.size() || cls == ' ' ||
          pc::UnicodeToCp866(cls) == static_cast<uint8_t>(data::CaseMark)) {
        *error = "gap {" + std::string(inside) +
                 "}: the class after \"|\" must be one template character (R, L, A, !, N, H, B, "
                 "S, X or an exact character)";
        return false;
      }
    }
    // For "!" the position is shown empty: "раму{,|!} а" gives the line "раму  а".
    char32_t shown = cls == '!' ? U' ' : placeholder;
    // An empty gap is one position whose answer is a blank: "а{}б" gives "а.б", " R " and "а б".
    if (expected.empty()) {
      put(shown, cls, 0);
      pc::AppendUtf8(&out->answer, ' ');
      continue;
    }
    for (std::size_t p = 0; p < expected.size();) put(shown, cls, pc::DecodeUtf8(expected, &p));
  }
  return true;
}

bool ReadLetters(const TableReader& r, Task* task) {
  bool notation = r.Has("text");
  bool explicit_form = r.Has("line") || r.Has("template") || r.Has("answer");
  // Equal when both forms are present or neither is.
  if (notation == explicit_form) {
    r.Fail("a letters task has either \"text\" (gap notation) or \"line\", \"template\" and "
           "\"answer\"");
    return false;
  }
  LettersForm form;
  if (notation) {
    auto text = r.String("text");
    if (!text) return false;
    char32_t placeholder = '.';
    if (auto gap = r.String("gap", false)) {
      std::size_t p = 0;
      placeholder = gap->empty() ? 0 : pc::DecodeUtf8(*gap, &p);
      if (gap->empty() || p != gap->size()) {
        r.FailAt("gap", "\"gap\" must be one character");
        return false;
      }
    }
    // Characters are checked once, on the text itself; the three strings
    // made from it then have the line's length.
    std::string bytes;
    // text->size() counts bytes, which UTF-8 characters cannot outnumber, so the markup does not
    // run into the line's width: "в{о}да" is 6 characters for a line of 4.
    if (!ToField(*text, text->size(), "text", r.At("text"), r.Out(), &bytes)) return false;
    std::string error;
    if (!ExpandGaps(*text, placeholder, &form, &error)) {
      r.FailAt("text", "text: " + error);
      return false;
    }
  } else {
    if (r.Has("gap")) r.Fail("\"gap\" belongs to the gap notation (\"text\")");
    auto line = r.String("line"), tmpl = r.String("template"), answer = r.String("answer");
    if (!line || !tmpl || !answer || r.Has("gap")) return false;
    form = {*line, *tmpl, *answer};
  }
  // The three strings of the notation are made from "text": their
  // characters cannot be placed in it one by one.
  auto at = [&](std::string_view key) {
    Where w = r.At(notation ? "text" : key);
    w.verbatim = w.verbatim && !notation;
    return w;
  };
  bool ok = ToField(form.line, data::kLineWidth, "line", at("line"), r.Out(), &task->pscr);
  // In the notation the template and the answer are as long as the line.
  if (!ok && notation) return false;
  ok = ToField(form.tmpl, data::kLineWidth, "template", at("template"), r.Out(), &task->pctr) && ok;
  ok = ToField(form.answer, data::kLineWidth, "answer", at("answer"), r.Out(), &task->pcdm[0]) && ok;
  if (!ok) return false;
  if (task->pctr.find(data::CaseMark) != std::string::npos) {
    r.FailAt("template", "template: write case = true instead of the case mark \"Ї\"");
    return false;
  }
  auto exact_case = r.Bool("case");
  if (r.Has("case") && !exact_case) return false;
  // Must follow the search above, which would refuse the mark placed here.
  if (exact_case.value_or(false) && !PlaceCaseMark(&task->pctr)) {
    r.Fail("case = true needs one position of the template that is not a gap");
    return false;
  }
  return true;
}

}  // namespace material
