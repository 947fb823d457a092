// Runs the built program as a process, from a copy in a temporary program folder (with its window
// module beside it), with a chosen environment; collects standard output, standard error and the
// exit status.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ProgramRun {
    int Status = -1;
    std::string Output;
    std::string Errors;
};

// Runs argv[0] (searched along PATH) in folder (empty: the current one) with standard input from
// the file input; environment as given, or this process's when none is given.
ProgramRun RunProcess(std::vector<std::string> argv, const std::string& folder = "",
                      const std::string& input = "/dev/null",
                      const std::vector<std::string>* environment = nullptr);

class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::string& Path() const { return m_path; }  // with a trailing "/"
    std::string Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

    // Runs the program copy; DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed from the
    // environment unless `extra` sets them.
    ProgramRun Run(const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& extra = {}) const;

private:
    std::string m_path;
};
