// The command line of glimmerfall-tool glare.
//
// What it is for: turning the arguments into what to draw and where: one picture IN OUT, several
// pictures IN... -o DIR (written as DIR/<name>.<--format>), or a numbered sequence
// --sequence IN_PATTERN OUT_PATTERN drawn as one shot of --frame-step seconds per picture; and
// the renderer's settings (glare type, exposure, glare level, field of view, vignette, device
// profile). Names match as in the program: a table index or the name in any letter case.
// What it is not: the drawing (glare_command.h runs it).
// How it is used: GlareCommandLine cl; std::string error;
// if (!ParseGlareCommandLine(args, cl, error)) print error, exit 2.
#pragma once

#include <string>
#include <vector>

#include "tools/glare/picture_glare.h"

struct GlareCommandLine {
    GlareSettings settings;
    std::vector<std::string> inputs;
    std::string output;     // one picture: the output file
    std::string outputDir;  // -o DIR
    std::string format = "png";
    bool bSequence = false;  // inputs[0] and output are printf patterns with one integer field
    float fFrameStep = 0.05f;
    bool bHelp = false;
    bool bListProfiles = false;
};

// args: the words after "glare". False with one line naming the option and what is allowed.
bool ParseGlareCommandLine(const std::vector<std::string>& args, GlareCommandLine& cl, std::string& error);
std::string GlareUsage();
