// GLSL sources of the texture-utility shader set (pixel stage of the device contract).
#pragma once

extern const char* const g_szTexUtilT0cpRGBA;
extern const char* const g_szTexUtilT0mulRGBA;
extern const char* const g_szTexUtilT0T1madRGBA;
