// The importer: a user's HDR pictures turned into a light environment.
//
// What it is for: `glimmerfall-tool make-lem IN [--face-size N] [--name NAME] -o OUT.lem` reads one
// panorama (Radiance or OpenEXR, told apart by content) in latitude-longitude, vertical-cross or
// horizontal-cross layout, and `make-lem --faces PX NX PY NY PZ NZ ...` six square face pictures
// of one size (each face as the cube map holds it and as the vertical cross's face table cuts it
// out: seen from the cube's centre, row 0 at the top; the side faces upright, +Y's top row
// towards -Z, -Y's towards +Z). It writes OUT.lem with its two vertical-cross Radiance pictures
// beside it (NAME_env.hdr with its mip chain, every level a box-filtered down-sample, and
// NAME_irr.hdr, the cosine-convolved irradiance), NAME defaulting to OUT's file name. Errors are
// one line on standard error; nothing half-written is left behind. A conversion that takes more
// than a moment shows its percentage on standard error when that is a terminal.
// What it is not: a picture editor (no exposure or rotation), nor a reader of LDR pictures.
// How it is used: RunMakeLem(args) from the tool's main, with the words after "make-lem".
#pragma once

#include "content/lightenv_build/cube_faces.h"

#include <string>
#include <vector>

struct MakeLemOptions {
    std::string input;               // one panorama, or
    std::vector<std::string> faces;  // six face pictures, +X, -X, +Y, -Y, +Z, -Z
    std::string output, name;
    int faceSize = 256;
    bool help = false;  // --help: nothing else is checked
};

// The text `make-lem --help` prints.
const char* MakeLemHelp();
// Parses the words after "make-lem"; false with the reason.
bool ParseMakeLemOptions(const std::vector<std::string>& args, MakeLemOptions& options, std::string& error);
// Does the conversion; false with the reason (a summary line goes to standard output).
bool MakeLem(const MakeLemOptions& options, std::string& error);
// Exit code 0 on success, 1 (after one line on standard error) on failure.
int RunMakeLem(const std::vector<std::string>& args);
