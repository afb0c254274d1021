// Which identifiers a shader entry function can reach in an effect's GLSL code.
//
// The runtime binds and uploads only the parameters a pass's programs can use: textures left
// over from another pass must not stay bound (one may be the target being rendered into).
// The scan is conservative: it follows calls by name through function bodies and counts every
// identifier outside functions (preprocessor lines, declarations) as reached.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/d3dx/effect/effect_desc.h"

std::set<std::string> ReachableIdentifiers(const std::vector<const EffectCodeChunk*>& code, const std::string& entry);
