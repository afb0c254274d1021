// The file-inspection commands of glimmerfall-tool: what the program would read from a user's
// pictures, caches and meshes.
//
// What it is for: hdr-info, hdr-to-pfm, dds-info, mesh-info and mesh-to-pvi, each reading its
// input exactly as the program does (the same readers), so a user can see why a file is refused.
// What it is not: a converter between arbitrary formats.
// How it is used: glimmerfall-tool dispatches to RunFileCommand when IsFileCommand(name). Errors
// are one line naming the file and what is wrong, with exit code 1; --help after a command
// describes it.
#pragma once

#include <string>
#include <vector>

bool IsFileCommand(const std::string& command);
int RunFileCommand(const std::string& command, const std::vector<std::string>& args);
// One line per command for the tool's usage text.
const char* FileCommandsUsage();
