// Reading a whole text file into a CStr.
//
// What it is for: light-environment files and other small texts the program reads at once.
// What it is not: a reader for binary files or for texts larger than GF_MAX_TEXT_FILE_SIZE.
// How it is used: CStr text = ReadTextFile("media/grace.lem"); an unreadable file gives "".
#pragma once

#include "content/str.h"

// Larger files are refused (the program's texts are a few hundred bytes).
constexpr long GF_MAX_TEXT_FILE_SIZE = 1024 * 1024;

// The whole file with its line ends turned into "\n" (a "\r\n" pair, written on other systems,
// becomes "\n"). A file that cannot be opened or read, or is too large, gives the empty string;
// the last two are reported with file and reason on the debug output.
CStr ReadTextFile(const CStr& path);
