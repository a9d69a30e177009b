#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh, empty folder under the system's temporary folder, removed with all
// its contents when the object dies: one per test that needs a save folder.
class TempSaveDir {
public:
    TempSaveDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "clinic-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort(); // no temporary folder: nothing sensible to test
        _path = pattern;
    }
    ~TempSaveDir() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempSaveDir(const TempSaveDir&) = delete;
    TempSaveDir& operator=(const TempSaveDir&) = delete;

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};
