// Editing of the task row under the cursor, by the row's task kind.
#pragma once

namespace exercise {

// Every key that the key loop does not handle itself. A solved row and a
// row below the last task ignore it.
void EditKey(int key);

void KindLetters(int key);  // a key passes by data::TemplateAccepts
void KindSpacing(int key);
void KindMarking(int key);
void KindWordOrder(int key);
// An accepted key of KindLetters: its character into the cursor's cell,
// the cell to 11 on 3 once the cursor has moved on.
void TypeCharacter(int key);

}  // namespace exercise
