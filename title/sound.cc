/*
 * Passes tones to the machine's speaker and waits to pc::Delay().
 */
#include "title/sound.h"

#include "pc/machine.h"

namespace title {

void Sound::Tone(int hz) { pc::M().speaker->Tone(hz); }

void Sound::Silence() { pc::M().speaker->Silence(); }

void Sound::Wait(int ms) { pc::Delay(fast_ ? 0 : ms); }

}  // namespace title
