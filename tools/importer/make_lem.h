// The importer: a user's HDR picture turned into a light environment.
//
// What it is for: `glimmerfall-tool make-lem IN [--face-size N] [--name NAME] -o OUT.lem` reads a
// Radiance picture in latitude-longitude, vertical-cross or horizontal-cross layout and writes
// OUT.lem with its two vertical-cross Radiance pictures beside it (NAME_env.hdr with its mip
// chain, every level a box-filtered down-sample, and NAME_irr.hdr, the cosine-convolved
// irradiance), NAME defaulting to OUT's file name. Errors are one line on standard error; nothing
// half-written is left behind.
// What it is not: a converter of six separate face pictures or of OpenEXR files.
// How it is used: RunMakeLem(argc, argv) from the tool's main, with the words after "make-lem".
#pragma once

#include "tools/mediagen/cube_faces.h"

#include <string>
#include <vector>

struct MakeLemOptions {
    std::string input, output, name;
    int faceSize = 256;
};

// Parses the words after "make-lem"; false with the reason.
bool ParseMakeLemOptions(const std::vector<std::string>& args, MakeLemOptions& options, std::string& error);
// Does the conversion; false with the reason (progress lines go to standard output).
bool MakeLem(const MakeLemOptions& options, std::string& error);
// Exit code 0 on success, 1 (after one line on standard error) on failure.
int RunMakeLem(const std::vector<std::string>& args);
