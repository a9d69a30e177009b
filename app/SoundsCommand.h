#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// `clinic sounds --out DIR`
// Writes every generated sound effect as a WAV file (mono 16-bit, the effects' rate) into
// DIR, named as the sim report counts it ("coin.wav", "payment_tick.wav", ...), plus
// "coin_pile.wav": a pile of notes landing one a frame for a second and a half, through the
// sound board's cool-down and rising pitch, as a player hears it. For listening to the
// effects without playing; nothing of the game runs. One line per file written.
int RunSoundsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
