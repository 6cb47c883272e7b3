// The rules of a task that kv applies while a pupil works on it and that
// kvmat applies when it checks the teaching material: the task kinds and
// limits, the template classes of the letters kind, the letters of the
// marking check and the upper case of the letters check. Characters are
// code page 866 bytes. kvmat's solvability checks are only as true as
// these rules are kv's, so both programs take them from here.
#pragma once

#include <bitset>
#include <cstdint>

namespace data {

// ZAD:VZ, the kind of a task (the exercise's SlotKind); the exercise's
// editing handlers bear the same names. Any other value is stored and
// loaded unchanged, and such a task can be neither edited nor solved.
enum TaskKind : uint8_t { KindLetters = 1, KindMarking = 2, KindSpacing = 3, KindWordOrder = 4 };

inline constexpr int kLineWidth = 78;  // a task line, positions 1..78: ZAD:PSCR, ZAD:PCTR, ZAD:PCDM
inline constexpr int kMaxTasks = 20;   // tasks of one exercise, one row of the exercise screen each
inline constexpr int kMaxRules = 6;    // rule pages of one task, ZAD:KPR[1..6]
inline constexpr int kCategories = 9;  // marking categories, keys F2..F10: ZAD:CF, ZAD:CB[1..9]
inline constexpr int kRuleLines = 20;  // lines of a rule page, PRA:PRAVILO[1..20]
inline constexpr int kRuleWidth = 76;  // characters of a rule line, and its colours PRA:CF, PRA:CB

// ZAD:CB of a marking category that the task does not use: a background
// that no cell can carry.
inline constexpr uint8_t kUnusedCategory = 30;
// The template character that makes the letters check case-sensitive; its
// position is never editable.
inline constexpr char CaseMark = '\xF4';

// Whether a key may type at a letters-task position whose template
// character is t. The letter classes compare the key code itself; the
// others compare the key's character, its low eight bits, so a named key
// (256 and up) may pass as that character.
bool TemplateAccepts(char t, int key);

// The characters that an accepted key can leave in a cell of template
// character t (a key types its low eight bits): empty for the blank and
// CaseMark, which are not editable.
std::bitset<256> TypeableChars(char t);

// Whether c counts as a letter in the marking check: one of LetterAlphabet
// (task_rules.cc), 41h-5Ah, 61h-7Ah, 80h-AFh, E0h-EFh and F1h (ё). Ё (F0h)
// is not a letter.
bool IsMarkLetter(char c);

// The upper case of the letters check: a-z and а-я become capitals; ё stays
// ё and Ё stays Ё; every other character is unchanged.
char UpperCase(char c);

}  // namespace data
