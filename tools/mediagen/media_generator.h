// The default media generator: every file the program needs and nobody else supplies.
//
// What it is for: writing, deterministically, the meshes "sphere4.pvi" and "sphere_rv_4k.pvi",
// the light environments (grace.lem and the others, with their Radiance pictures), "logo.tga",
// "marble.dds" and the prepared font texture with its glyph table, into one directory.
// What it is not: the program's loaders; the files follow their formats, nothing more.
// How it is used: `glimmerfall-tool make-media DIR` (run by the build into build/media).
#pragma once

#include <string>

// Writes all default media into `directory` (which must exist); prints progress on standard
// output when `verbose`. False, with the reason on standard error, on the first failure.
bool GenerateDefaultMedia(const std::string& directory, bool verbose);
