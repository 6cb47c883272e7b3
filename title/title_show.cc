/*
 * Runs the ten stages in sequence, bracketing the first eight with the fast setting.
 */
#include "title/title_show.h"

namespace title {

int TitleShow::Run(bool fast_animation) {
  sound_.SetFast(fast_animation);
  Stage0();
  Stage1();
  Stage2();
  Stage3();
  Stage4();
  Stage5();
  Stage6();
  Stage7();
  sound_.SetFast(false);
  Stage8();
  Stage9();
  return 0;
}

}  // namespace title
