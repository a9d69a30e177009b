#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// `clinic balance --seeds A-B [--profile steady|casual] [--minutes M] [--jobs J] --out DIR`
// Plays one headless game per seed, each a `clinic sim` child process of `executable`
// (our own by default), as many at once as --jobs (the machine's cores by default),
// with a progress line on `err`. Then writes DIR/runs.csv, DIR/timeline.csv and the
// page DIR/index.html (BalanceReport); each run's own timeline and error output stay
// in DIR/runs/. Exit code 0 when every run ended well, 1 when one failed (the report
// is written all the same and shows it), 2 for a usage error. Native builds only.
int RunBalanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const std::filesystem::path& executable = {});
