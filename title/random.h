// The sparkle stars' random numbers: a 32-bit linear congruential
// generator whose seed starts at 0 and is never taken from the clock, so
// the stars fall on the same cells on every run.
#pragma once

#include <cstdint>

namespace title {

class Random {
 public:
  // s := s * 08088405h + 1 (mod 2^32); gives (s / 65536) mod n.
  int Next(int n) {
    seed_ = seed_ * 0x08088405u + 1u;
    return static_cast<int>((seed_ >> 16) % static_cast<uint32_t>(n));
  }
  uint32_t Seed() const { return seed_; }

 private:
  uint32_t seed_ = 0;
};

}  // namespace title
