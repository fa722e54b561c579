#pragma once
// Entries of the server table given at start: "--server-entries FILE" (lines
// "kName=value"; blank lines and lines starting with "#" skipped) and
// "--server kName=value", applied in the order given, so the program can be
// pointed at any server without rebuilding.
#include <string>

class ServerEntries {
public:
    // Sets one "kName=value" entry; false with `error` for an unknown name or a bad line.
    static bool apply(const std::string& line, std::string& error);
    // Every line of the file; false with `error` at the first bad one.
    static bool applyFile(const std::string& path, std::string& error);
};
