// The ID3DXEffect object over a parsed effect (see platform/d3dx/d3dx9_effect.h).
#pragma once

#include <vector>

#include "platform/d3dx/d3dx9_effect.h"
#include "platform/d3dx/effect/effect_desc.h"

// Takes the parsed effect; macros are added to every program. The effect holds a reference to
// the device.
HRESULT CreateEffectObject(IDirect3DDevice9* pDevice, EffectDesc desc, std::vector<EffectDefine> macros,
                           ID3DXEffect** ppEffect);
