#include "app/ClinicMain.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/SimCommand.h"
#include "game/save/SavesCommand.h"

namespace {

void Usage(std::ostream& out) {
    out << "usage: clinic                 play in a window\n"
           "       clinic sim [--seconds S | --minutes M] [--seed N] [--save-dir DIR] [--fresh] [--json]\n"
           "       clinic saves list | get KEY | set KEY VALUE | delete KEY  [--save-dir DIR]\n";
}

} // namespace

int ClinicMain(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        // The window arrives with the renderer; until then playing means the headless run.
        std::cerr << "No window in this build yet: running the game headless (clinic sim).\n";
        return RunSimCommand({"--seconds", "60"}, std::cout, std::cerr);
    }
    const std::string command = args.front();
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "sim") return RunSimCommand(rest, std::cout, std::cerr);
    if (command == "saves") return RunSavesCommand(rest, std::cout, std::cerr);
    if (command == "--can-open-window") return 1;
    if (command == "--help" || command == "-h" || command == "help") {
        Usage(std::cout);
        return 0;
    }
    std::cerr << "clinic: unknown command '" << command << "'\n";
    Usage(std::cerr);
    return 2;
}
