#pragma once
#include <iosfwd>
#include <string>
#include <vector>

// `clinic sim [--seconds S | --minutes M] [--seed N] [--save-dir DIR] [--fresh] [--json]
//             [--scene NAME] [--script FILE] [--remote-config FILE] [--timeline FILE.csv] [--bot-log]`
// Runs the game headless at a fixed 1/60 s frame, as fast as the machine allows, and
// prints one JSON object as its last line. A finger script's times count from the
// start of the run. Without --save-dir the run keeps its saves
// in memory, so a sim never touches the player's own progress. --timeline writes a CSV
// row per simulated ten seconds (SimTimeline); --bot-log prints the bot's goals and why.
int RunSimCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
