// glimmerfall-tool glare: the program's glare on users' HDR pictures and frame sequences.
//
// What it is for: running what glare_options.h parsed: each picture is read, drawn by
// PictureGlare until it settles (a sequence: as one shot) and written; with more than one
// picture a progress line on standard error (count, rate, time left) and one summary line at the
// end. A picture that fails is named in one line and the others go on.
// What it is not: the renderer (picture_glare.h) or the file formats (glare_pictures.h).
// How it is used: return RunGlareCommand(args) from main; exit code 0, 1 when a picture or the
// device failed, 2 for a bad command line.
#pragma once

#include <string>
#include <vector>

int RunGlareCommand(const std::vector<std::string>& args);
