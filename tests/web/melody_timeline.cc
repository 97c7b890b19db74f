// Prints the final melody where the phrase table places it, one note a line:
// "hertz startMs endMs", counted from the first note's start.
#include <cstdio>

#include "jingle/jingle.h"

int main() {
  for (const jingle::TimedNote& note : jingle::MelodyTimeline('Y', 8).notes) {
    std::printf("%d %lld %lld\n", note.hertz, static_cast<long long>(note.startMs),
                static_cast<long long>(note.endMs));
  }
}
