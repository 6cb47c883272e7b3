// Sound back ends for the PC speaker (pc::Speaker, pc/machine.h).
//
// Chosen once at start by MakeSpeaker:
//   KV_SOUND=off            silence (the beep falls back to the terminal bell)
//   KV_WAV=<path>           a WAV file that receives every tone and silence
//   otherwise               PCM through ALSA when a sound device opens, else
//                           the Linux console's speaker on a virtual console,
//                           else silence
#pragma once

#include <memory>
#include <string>

#include "pc/machine.h"

namespace pc {

std::unique_ptr<Speaker> MakeSpeaker();

// The individual back ends, for tests and for MakeSpeaker.
std::unique_ptr<Speaker> MakeSilentSpeaker();
std::unique_ptr<Speaker> MakeWavSpeaker(const std::string& path);  // nullptr when it cannot be created
std::unique_ptr<Speaker> MakeAlsaSpeaker();     // nullptr without a device
std::unique_ptr<Speaker> MakeConsoleSpeaker();  // nullptr off a virtual console

}  // namespace pc
