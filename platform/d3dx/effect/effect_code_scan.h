// Which identifiers a shader entry function can reach in an effect's GLSL code.
//
// The runtime binds and uploads only the parameters a pass's programs can use: textures left
// over from another pass must not stay bound (one may be the target being rendered into).
// The scan is conservative: it follows calls by name through function bodies and counts every
// identifier outside functions (preprocessor lines, declarations) as reached. Functions the
// entry cannot reach are left out of the program, so that a function may use defines that only
// some techniques make.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

struct EffectCodeReach {
    std::set<std::string> identifiers;                   // identifiers the entry can reach
    std::vector<std::pair<size_t, size_t>> unreachable;  // [begin, end) of function definitions it cannot
};

EffectCodeReach ScanReachableCode(const std::string& code, const std::string& entry);
