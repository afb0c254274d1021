// A small effect for the effect runtime's tests: one technique per behaviour under test.
@parameters
float4x4 m44_Transform
float4 fRGBA_Color
float4 afRGBA_Modulate[2]
texture2D tex2D_Texture0 MinFilter=Point MagFilter=Point MipFilter=None AddressU=Clamp AddressV=Clamp
texture2D tex2D_Texture1 MinFilter=Point MagFilter=Point MipFilter=None AddressU=Clamp AddressV=Clamp

@shared
#include "sample_common.glsl"

@vertex
void vs_Through() {
    gl_Position = a_Position;
    t0 = a_TexCoord0;
}
void vs_Transform() {
    gl_Position = m44_Transform * a_Position;
    t0 = a_TexCoord0;
}

@pixel
void ps_Color() { oC0 = fRGBA_Color; }
void ps_Texture1() { oC0 = texture(tex2D_Texture1, t0.xy) * afRGBA_Modulate[1]; }
void ps_Variant() { oC0 = vec4(VALUE, Half(1.0), SCALE, 1.0); }

@variants LEVELS
""      VALUE=0.25
"_A"    VALUE=0.5
"_B"    VALUE=0.75

@technique tech_Color
pass vertex=vs_Through pixel=ps_Color ZEnable=false CullMode=None
@technique tech_Transform
pass vertex=vs_Transform pixel=ps_Color ZEnable=false CullMode=None
@technique tech_Texture1
pass vertex=vs_Through pixel=ps_Texture1 ZEnable=false CullMode=None
@technique tech_Variant : LEVELS SCALE=2.0
pass vertex=vs_Through pixel=ps_Variant ZEnable=false CullMode=None
@technique tech_FixedVertex
pass pixel=ps_Color ZEnable=false CullMode=None
