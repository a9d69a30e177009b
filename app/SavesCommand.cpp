/*
 * Lists, reads, writes and deletes single keys of a save database from the command line.
 * RunSavesCommand checks the whole line first, so a usage mistake found there ends the command
 * before a store is opened. It then redirects the log, resolves the folder, opens the store and
 * hands over to Run, which loads the saves through a SaveManager and works on that manager's
 * saveDataList. After a set or delete Run checks the result before it reports success.
 */
#include "app/SavesCommand.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "app/CommandLine.h"
#include "engine/core/Log.h"
#include "game/save/RDataLevel.h"
#include "game/save/RDataMission.h"
#include "game/save/RDataMoney.h"
#include "game/save/RDataOpen.h"
#include "game/save/RDataStar.h"
#include "game/save/SaveManager.h"
#include "platform/SavePaths.h"
#include "platform/sqlite/SqliteSaveStore.h"

namespace {
constexpr int kOk = 0;
// For a well-formed command that could not be carried out, such as a missing key or a failed
// write; kUsage is for input refused as typed, including a set VALUE that does not fit its type.
constexpr int kFailure = 1;
constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "usage: clinic saves list [--save-dir DIR]\n"
    "       clinic saves get KEY [--save-dir DIR]\n"
    "       clinic saves set KEY VALUE [--type int|bool|int_list|double|string] [--save-dir DIR]\n"
    "       clinic saves delete KEY [--save-dir DIR]\n"
    "VALUE is read as true/false, a 32-bit integer, a list such as [1,2,3], a number with a\n"
    "fraction, or else a string; an existing key keeps its type unless --type says otherwise.\n"
    "DIR defaults to $CLINIC_SAVE_DIR, then $XDG_DATA_HOME/pocket-clinic, then ~/.local/share/pocket-clinic.\n";

struct Arguments {
    // RunSavesCommand checks the count against the sub-command, which is what lets Run index
    // words[1] and words[2] without looking.
    std::vector<std::string> words; // the sub-command and its operands
    std::optional<std::string> saveDir;
    std::optional<std::string> type;
};

// Returns the usage problem, empty when the words are fine; `help` when --help was asked.
// Only words starting with "--" are options, so a negative VALUE such as -5 needs no "--"
// before it.
std::string Parse(const std::vector<std::string>& input, Arguments& args, std::string& help) {
    CommandLine line("clinic saves", "Lists, reads and edits the saves in a save folder.");
    // The callbacks hold references into args and run inside line.Parse below, while both are
    // alive. An empty value is refused here, so a saveDir or type that is set is never an empty
    // string.
    auto text = [&line](const char* name, const char* type, std::optional<std::string>& into, const char* what) {
        line.Value(name, type, what, [&into, name](const std::string& v) {
            if (v.empty()) return std::string(name) + " needs a non-empty value";
            into = v;
            return std::string();
        });
    };
    text("--save-dir", "DIR", args.saveDir, "the folder that holds saves.db");
    text("--type", "int|bool|int_list|double|string", args.type, "with set: the type to store VALUE as");
    line.Words("WORDS", "list | get KEY | set KEY VALUE | delete KEY", args.words);
    line.Footer(kUsageText);
    return line.Parse(input, help);
}

// Sends the log lines of the store and SaveManager to the command's streams while it lives.
class LogToStreams {
public:
    // The sink keeps references to both streams, so they must outlive this object. The sink it
    // replaces is kept and put back by the destructor.
    LogToStreams(std::ostream& out, std::ostream& err) {
        _previous = Debug::SetSink([&out, &err](LogLevel level, std::string_view line) {
            if (level == LogLevel::Info)
                out << line << '\n';
            else
                err << (level == LogLevel::Error ? "error: " : "warning: ") << line << '\n';
        });
    }
    ~LogToStreams() { Debug::SetSink(std::move(_previous)); }
    LogToStreams(const LogToStreams&) = delete;
    LogToStreams& operator=(const LogToStreams&) = delete;

private:
    LogSink _previous;
};

// Null when the key is absent. The pointer goes into saveDataList itself, so look the key up again
// after anything that may grow or rebuild the list.
SaveKeyValuePair* Find(SaveManager& manager, const std::string& key) {
    auto it = std::find_if(manager.saveDataList.begin(), manager.saveDataList.end(),
                           [&](const SaveKeyValuePair& pair) { return pair.key == key; });
    return it == manager.saveDataList.end() ? nullptr : &*it;
}

// The type the game's records read a key as, when the key is one of theirs.
std::optional<SaveValueType> GameKeyType(std::string_view key) {
    // Matches the prefix followed by a whole decimal number, with one minus sign allowed: for the
    // prefix "OPEN_", "OPEN_12" and "OPEN_-3" match, while "OPEN_" and "OPEN_x" do not.
    auto withId = [key](std::string_view prefix) {
        if (key.substr(0, prefix.size()) != prefix) return false;
        std::string_view id = key.substr(prefix.size());
        if (!id.empty() && id.front() == '-') id.remove_prefix(1);
        return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    for (std::string_view name : {RDataMoney::RData::Money, RDataStar::RData::Star, RDataStar::RData::Level,
                                  RDataMission::RData::Mission, RDataLevel::RData::LevelIndex})
        if (key == name) return SaveValueType::Int;
    if (key == RDataLevel::RData::LevelList) return SaveValueType::IntList;
    // The flags first: "OPEN_DONE_7" also starts with "OPEN_".
    if (withId(RDataOpen::RData::OptionOpenDone) || withId(RDataOpen::RData::OpenDone) ||
        withId(RDataOpen::RData::OpenPending))
        return SaveValueType::Bool;
    if (withId(RDataOpen::RData::OptionOpen) || withId(RDataOpen::RData::Open)) return SaveValueType::Int;
    // An unknown key has no fixed type; Run then lets the text of VALUE decide.
    return std::nullopt;
}

std::string Shown(const std::optional<SaveValue>& value) { return value ? FormatSaveValue(*value) : "null"; }

int Run(const Arguments& args, SqliteSaveStore& store, std::ostream& out, std::ostream& err) {
    const std::string& command = args.words[0];
    const std::string where = store.DatabaseFile().string();
    SaveManager manager(store);
    // Has to come before the first Find, which searches only the manager's list and never asks the
    // store.
    manager.LoadSaveData();
    // A file that cannot take writes is still read (from a copy): list and get work, and
    // set and delete refuse rather than pretend.
    const bool readOnly = store.IsMemoryFallback();
    if (readOnly && (command == "set" || command == "delete")) {
        err << "error: cannot write the save file " << where << " (" << store.Health().detail
            << "); nothing was written\n";
        return kFailure;
    }

    if (command == "list") {
        // Having no save file yet is no failure for list: the note goes to err, out stays empty
        // and the exit code is 0. A get in the same state ends in the missing key error below.
        if (!store.SaveFileExists()) {
            err << "no save file at " << where << " (nothing has been saved yet)\n";
            return kOk;
        }
        for (const auto& pair : manager.saveDataList) out << pair.key << " = " << Shown(pair.value) << '\n';
        return kOk;
    }

    const std::string& key = args.words[1];
    // Null is an error for get and delete, but for set it means a new key.
    SaveKeyValuePair* pair = Find(manager, key);
    if (command == "get" || command == "delete") {
        if (!pair) {
            err << "error: no key " << key << " in " << where << " (clinic saves list shows the keys)\n";
            return kFailure;
        }
        if (command == "get") {
            out << Shown(pair->value) << '\n';
        } else {
            // pair is not touched after this call, whatever it does to the list; key refers to
            // args.words and stays valid.
            pair->DeleteData(manager);
            // Asks the store, not the manager's list, so a deletion that did not reach the store
            // is reported.
            if (store.HasKey(key)) {
                err << "error: key " << key << " is still in " << where << " after deleting it\n";
                return kFailure;
            }
        }
        return kOk;
    }

    // set: the value is written with the type the key already has, or the type the game
    // reads it as (OPEN_DONE_1 is a bool even before the game wrote it), unless --type
    // names another. A value the game would read as the wrong type is refused.
    if (key.empty() || key.find_first_of("\n\r") != std::string::npos) {
        err << "error: a key must be a non-empty single line\n";
        return kUsage;
    }
    std::optional<SaveValueType> type;
    // Set only when the type was deduced, not given by --type, so the error below suggests --type
    // just where it would help. A key that exists but holds null falls through to the type the
    // game reads.
    const char* typeFrom = nullptr;
    if (args.type) {
        type = TypeFromName(*args.type);
        if (!type) {
            err << "error: unknown --type " << *args.type << " (int, bool, int_list, double or string)\n" << kUsageText;
            return kUsage;
        }
    } else if (pair && pair->value) {
        type = TypeOf(*pair->value);
        typeFrom = "holds";
    } else if ((type = GameKeyType(key))) {
        typeFrom = "is read by the game as";
    }
    std::string text = args.words[2];
    // true/false in any case: TRUE is what people type, and a string "TRUE" reads as false.
    if (type == SaveValueType::Bool || !type) {
        std::string lower = text;
        // std::tolower is undefined for negative values other than EOF, hence the unsigned char; a
        // plain char may be negative for non-ASCII text.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // Only a whole true or false is replaced; with no type known, "Hello" keeps its capital.
        if (lower == "true" || lower == "false") text = lower;
    }
    std::string problem;
    std::optional<SaveValue> value = ParseSaveValue(text, type, problem);
    if (!value) {
        err << "error: " << problem;
        // A non-null typeFrom implies that type holds a value, so it can be dereferenced here.
        if (typeFrom)
            err << "; " << key << " " << typeFrom << " " << TypeNameWithArticle(*type)
                << " (pass --type to store another type)";
        err << '\n';
        return kUsage;
    }
    // Growing the list may move its elements, so pair is taken from the new element. Its value
    // stays null until the next line fills it.
    if (!pair) pair = &manager.saveDataList.emplace_back(key, std::nullopt);
    pair->value = *value;
    pair->isSelected = true;
    manager.SaveDataList();
    pair = Find(manager, key);
    // The store is asked again because it may have fallen back to memory since readOnly was read.
    // The key is also looked up afresh and its value compared with the one parsed.
    if (store.IsMemoryFallback() || !pair || pair->value != value) {
        err << "error: writing " << key << " to " << where << " failed\n";
        return kFailure;
    }
    return kOk;
}
} // namespace

int RunSavesCommand(const std::vector<std::string>& input, std::ostream& out, std::ostream& err) {
    Arguments args;
    std::string help;
    if (std::string problem = Parse(input, args, help); !problem.empty()) {
        err << "error: " << problem << '\n' << kUsageText;
        return kUsage;
    }
    if (!help.empty()) {
        out << help;
        return kOk;
    }
    // Operands are counted without the sub-command itself, hence the + 1 below: `set KEY 5` has
    // three words for two operands. A new sub-command needs an entry here and a branch in Run.
    static const std::vector<std::pair<std::string, std::size_t>> kOperands = {
        {"list", 0}, {"get", 1}, {"set", 2}, {"delete", 1}};
    if (args.words.empty()) {
        err << "error: missing sub-command\n" << kUsageText;
        return kUsage;
    }
    auto known =
        std::find_if(kOperands.begin(), kOperands.end(), [&](const auto& c) { return c.first == args.words[0]; });
    if (known == kOperands.end()) {
        err << "error: unknown sub-command " << args.words[0] << '\n' << kUsageText;
        return kUsage;
    }
    if (args.words.size() != known->second + 1) {
        err << "error: saves " << known->first << " takes " << known->second << " operand(s), got "
            << args.words.size() - 1 << '\n'
            << kUsageText;
        return kUsage;
    }
    // Refused rather than ignored, so nobody takes `get KEY --type int` for a conversion.
    if (args.type && known->first != "set") {
        err << "error: --type only goes with saves set\n" << kUsageText;
        return kUsage;
    }

    // Declared before the store, so it is in place while the store opens and, as locals are
    // destroyed in reverse order, still there while the store closes.
    LogToStreams logLines(out, err);
    const std::filesystem::path folder = ResolveSaveDirectory(args.saveDir);
    std::error_code ec;
    // A path that does not exist passes; only an existing non-folder is refused. The error_code
    // overloads report a failed lookup as false instead of throwing.
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
        err << "error: " << folder.string() << " is not a folder; --save-dir names the folder that holds "
            << kSaveDatabaseFileName << '\n';
        return kFailure;
    }
    SqliteSaveStore store(folder / kSaveDatabaseFileName);
    return Run(args, store, out, err);
}
