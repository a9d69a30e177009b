/*
 * Builds a command's options on a CLI11 parser and turns the outcome of parsing into text the
 * caller can print. The command registers its options, flags and words first, then calls Parse,
 * which runs the callbacks, catches CLI11's parse errors and returns a problem or fills the help.
 * AnswerHelpOrRefusal maps those two strings to an exit code.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <ostream>

namespace {
// CLI11 would take a word such as -x for a short option and split [1,2] into two values;
// marked, a word reaches the command as it was typed.
constexpr char kWordMark = '\x1f';

std::string Unmarked(std::string word) {
    if (!word.empty() && word[0] == kWordMark) word.erase(word.begin());
    return word;
}
} // namespace

CommandLine::CommandLine(const std::string& command, const std::string& description)
    : _app(std::make_unique<CLI::App>(description, command)) {}

CommandLine::~CommandLine() = default;

void CommandLine::Value(const std::string& name, const std::string& type, const std::string& help,
                        std::function<std::string(const std::string&)> read) {
    // trigger_on_parse runs the callback as the option is met, which keeps the line's order
    // between different options. A later value is still read after a refusal, but its own problem
    // is dropped.
    _app->add_option_function<std::string>(
            name,
            [this, read = std::move(read)](const std::string& value) {
                std::string problem = read(Unmarked(value));
                if (_problem.empty()) _problem = std::move(problem);
            },
            help)
        ->type_name(type)
        ->trigger_on_parse();
}

void CommandLine::Flag(const std::string& name, const std::string& help, std::function<void()> set) {
    _app->add_flag_callback(name, std::move(set), help)->trigger_on_parse();
}

void CommandLine::Words(const std::string& name, const std::string& help, std::vector<std::string>& words) {
    // Only the address is kept, so the caller's vector must live until Parse has returned.
    _words = &words;
    _app->add_option(name, _rawWords, help)->type_name("");
}

void CommandLine::Footer(const std::string& text) { _app->footer(text); }

std::string CommandLine::Parse(const std::vector<std::string>& words, std::string& help) {
    _problem.clear();
    _rawWords.clear();
    std::vector<std::string> marked;
    marked.reserve(words.size());
    bool optionsEnded = false;
    for (const std::string& word : words) {
        // Without Words nothing is marked. With them, the first "--" is dropped and everything
        // after it is marked: "set", "--", "--x" reach CLI11 as a marked "set" and a marked "--x".
        if (!_words || (!optionsEnded && (word.rfind("--", 0) == 0 || word == "-h"))) {
            optionsEnded = _words && word == "--";
            if (!optionsEnded) marked.push_back(word);
        } else {
            marked.push_back(kWordMark + word);
        }
    }
    // CLI11 takes the words last first.
    std::vector<std::string> reversed(marked.rbegin(), marked.rend());
    try {
        _app->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        help = _app->help();
        return {};
    } catch (const CLI::ParseError& e) {
        return e.what();
    }
    // Reached only when CLI11 accepted the line; otherwise the caller's vector keeps what it held.
    if (_words) {
        _words->clear();
        for (std::string& word : _rawWords) _words->push_back(Unmarked(std::move(word)));
    }
    return _problem;
}

std::optional<int> AnswerHelpOrRefusal(const std::string& help, const std::string& problem, std::string_view command,
                                       std::string_view usage, std::ostream& out, std::ostream& err) {
    if (!help.empty()) {
        out << help;
        return 0;
    }
    if (problem.empty()) return std::nullopt;
    err << command << ": " << problem << "\n" << usage;
    return 2;
}
