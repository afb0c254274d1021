// Render and sampler states an effect file may name, and their value names.
#pragma once

#include <string>

#include "platform/d3dx/effect/effect_desc.h"

// Parses "Name=Value" for a pass (render states) or a texture parameter (sampler states);
// names compare without regard to case. False with a reason for an unknown name or value.
bool ParseRenderState(const std::string& name, const std::string& value, EffectState* pState, std::string* pReason);
bool ParseSamplerState(const std::string& name, const std::string& value, EffectState* pState, std::string* pReason);
