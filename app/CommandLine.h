#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace CLI {
class App;
}

// One command's options, parsed by CLI11. Values are read as text and checked by the
// command, so each refusal names what the option needs (the first refusal wins), and every
// command gets the same --help. Callbacks run in the order of the words on the line, so a
// later option overrides an earlier one.
class CommandLine {
public:
    CommandLine(const std::string& command, const std::string& description);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // An option with a value (`type` names it in --help): `read` takes the value and returns
    // what is wrong with it, empty when it is fine.
    void Value(const std::string& name, const std::string& type, const std::string& help,
               std::function<std::string(const std::string&)> read);
    // A switch, taking no value.
    void Flag(const std::string& name, const std::string& help, std::function<void()> set);
    // The words that are no option, in line order (a sub-command and its operands), into
    // `words`, each as typed: a word with one leading dash is one of them (-5, -x), as is
    // every word after "--"; only -h stays the help switch.
    void Words(const std::string& name, const std::string& help, std::vector<std::string>& words);
    // Text that --help prints after the option list.
    void Footer(const std::string& text);

    // Empty when the words are fine, else what is wrong with them. With --help, `help` gets
    // the option list and nothing else is checked.
    [[nodiscard]] std::string Parse(const std::vector<std::string>& words, std::string& help);

private:
    std::unique_ptr<CLI::App> _app;
    std::string _problem;                       // the first refusal of a value
    std::vector<std::string>* _words = nullptr; // where Words go, when the command takes any
    std::vector<std::string> _rawWords;         // as CLI11 hands them over, still marked
};

// Every command answers its parse the same way: --help goes to `out` (exit 0), a refusal
// goes to `err` as "<command>: <problem>" and the usage (exit 2); nullopt when the command
// goes on.
[[nodiscard]] std::optional<int> AnswerHelpOrRefusal(const std::string& help, const std::string& problem,
                                                     std::string_view command, std::string_view usage,
                                                     std::ostream& out, std::ostream& err);
