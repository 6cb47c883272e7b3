// TEMT, RAZT and UPRT: the topic, sub-topic and exercise lists, always
// called as pickers.
#pragma once

namespace catalogue {

// The topic list: CurTopic on Enter, PickCancelled 1 on Esc.
void TEMT();
// The sub-topic list of CurTopic (picks the topic first): CurSubtopic.
void RAZT();
// The exercise list of CurSubtopic (picks the sub-topic first): CurExercise.
void UPRT();

}  // namespace catalogue
