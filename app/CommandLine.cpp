#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

CommandLine::CommandLine(const std::string& command, const std::string& description)
    : _app(std::make_unique<CLI::App>(description, command)) {}

CommandLine::~CommandLine() = default;

void CommandLine::Value(const std::string& name, const std::string& type, const std::string& help,
                        std::function<std::string(const std::string&)> read) {
    _app->add_option_function<std::string>(
            name,
            [this, read = std::move(read)](const std::string& value) {
                std::string problem = read(value);
                if (_problem.empty()) _problem = std::move(problem);
            },
            help)
        ->type_name(type)
        ->trigger_on_parse();
}

void CommandLine::Flag(const std::string& name, const std::string& help, std::function<void()> set) {
    _app->add_flag_callback(name, std::move(set), help)->trigger_on_parse();
}

std::string CommandLine::Parse(const std::vector<std::string>& words, std::string& help) {
    _problem.clear();
    // CLI11 takes the words last first.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        _app->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        help = _app->help();
        return {};
    } catch (const CLI::ParseError& e) {
        return e.what();
    }
    return _problem;
}
