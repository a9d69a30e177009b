#include "platform/simulated/JsonLinesLog.h"

#include "engine/core/Log.h"
#include "platform/PlatformScheduler.h"

JsonLinesLog::JsonLinesLog(std::filesystem::path file, const PlatformScheduler* clock)
    : _file(std::move(file)), _clock(clock) {}

void JsonLinesLog::Write(nlohmann::json line) {
    if (_clock) line["t"] = _clock->Now();
    if (!_file.empty() && !_fileFailed) {
        // Opened on the first line, so a run that sends nothing leaves no empty file.
        if (!_out.is_open()) {
            std::error_code ec;
            if (_file.has_parent_path()) std::filesystem::create_directories(_file.parent_path(), ec);
            _out.open(_file, std::ios::app);
        }
        if (_out) {
            _out << line.dump() << '\n';
            _out.flush();
        }
        if (!_out) {
            _fileFailed = true;
            Debug::LogError("sdk log: cannot write {}; further lines are kept in memory only", _file.string());
        }
    }
    _lines.push_back(std::move(line));
}
