/*
 * Picks the command to run from the first word of the command line and passes the words after it,
 * with std::cout and std::cerr, to that command's Run function, whose result becomes the return
 * value. With no words it opens the game window, or runs the headless simulation when the
 * environment names no display. Help goes to standard output and returns 0; an unknown command
 * prints the same usage to standard error and returns 2.
 */
#include "app/ClinicMain.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/BalanceCommand.h"
#include "app/FrontEnd.h"
#include "app/SavesCommand.h"
#include "app/SimCommand.h"
#include "app/SoundsCommand.h"

namespace {

void Usage(std::ostream& out) {
    out << "usage: clinic                 play in a window\n"
           "       clinic sim [--seconds S | --minutes M] [--seed N] [--save-dir DIR] [--fresh] [--json] [--scene "
           "NAME]\n"
           "                  [--script FILE] [--remote-config FILE]\n"
           "       clinic screenshot --seconds N --out FILE.png [--size WxH] [--script FILE] [--seed N] [--scene "
           "NAME]\n"
           "                         [--dev-panel] [--ad interstitial|rewarded]\n"
           "       clinic saves list | get KEY | set KEY VALUE | delete KEY  [--save-dir DIR]\n"
           "       clinic balance --seeds A-B [--profile steady|casual] [--minutes M] [--jobs J] --out DIR\n"
           "       clinic sounds --out DIR\n";
}

} // namespace

int ClinicMain(int argc, char** argv) {
    // Skips argv[0], the program's own name: `clinic sim --seed 3` leaves "sim", "--seed", "3", so
    // command becomes "sim" and rest holds the other two.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        // Without a display there is no window to open: play headless with the bot instead.
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // A variable that is set but empty counts as no display; either one with text in it is
        // enough to try the window.
        if ((!x11 || !*x11) && (!wayland || !*wayland)) {
            std::cerr << "No display here: running the headless autoplay instead (clinic sim --minutes 10).\n";
            return RunSimCommand({"--minutes", "10"}, std::cout, std::cerr);
        }
        return RunWindow({}, std::cout, std::cerr);
    }
    const std::string command = args.front();
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "sim") return RunSimCommand(rest, std::cout, std::cerr);
    if (command == "balance") return RunBalanceCommand(rest, std::cout, std::cerr);
    if (command == "saves") return RunSavesCommand(rest, std::cout, std::cerr);
    if (command == "screenshot") return RunScreenshotCommand(rest, std::cout, std::cerr);
    if (command == "sounds") return RunSoundsCommand(rest, std::cout, std::cerr);
    if (command == "--help" || command == "-h" || command == "help") {
        Usage(std::cout);
        return 0;
    }
    std::cerr << "clinic: unknown command '" << command << "'\n";
    Usage(std::cerr);
    return 2;
}
