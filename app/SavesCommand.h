#pragma once
#include <ostream>
#include <string>
#include <vector>

// `clinic saves ...`, the developer's command line over SaveManager:
//   list | get KEY | set KEY VALUE [--type T] | delete KEY, each with [--save-dir DIR].
// `args` are the words after "saves". Normal output and SaveManager's log lines go
// to `out`, problems to `err`. Returns 0 on success, 2 on a usage error (including a
// value that cannot be read), 1 on any other failure (missing key, unusable file).
int RunSavesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
