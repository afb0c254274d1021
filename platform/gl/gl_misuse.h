// The fixed texts the GL device writes to the debug output when the caller misuses it.
//
// Tests (ours and others') match these texts; they never change wording casually.
#pragma once

inline constexpr const char* kGlMisuseNoVertexFormat = "GL device: draw without a vertex format";
inline constexpr const char* kGlMisuseTextureIsTarget =
    "GL device: a texture bound to a stage is the current render target";
inline constexpr const char* kGlMisuseLockNotLockable =
    "GL device: LockRect on a render target or default-pool surface that cannot be locked";
inline constexpr const char* kGlMisuseDoubleLock = "GL device: LockRect on a surface that is already locked";
inline constexpr const char* kGlMisuseResetWithDefaultPool =
    "GL device: Reset refused while default-pool objects are alive";
inline constexpr const char* kGlMisuseResetWithBackBufferRef =
    "GL device: Reset refused while the back buffer or the automatic depth surface is referenced";
inline constexpr const char* kGlMisuseShaderCompile = "GL device: shader compile error";
inline constexpr const char* kGlMisuseQueryNotIssued = "GL device: GetData on a query that was never issued";
inline constexpr const char* kGlMisuseQueryIssueFlags = "GL device: Issue flags the query type does not take";
