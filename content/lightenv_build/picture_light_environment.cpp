/*
 * Converts an HDR panorama into a .lem light environment and reuses the result while the picture
 * stays the same. LightEnvironmentForPicture resolves the path, derives a file name from the
 * picture's identity and returns early when the converted files exist. Otherwise the picture is
 * read, attached to a SourcePicture, sampled by direction and written out. The picture has to
 * outlive the sampler, and the sampler the sampling call, since each is held by pointer or
 * reference.
 */
#include "content/lightenv_build/picture_light_environment.h"

#include "content/lightenv_build/picture_file.h"
#include "platform/os/file_system.h"
#include "platform/os/media_paths.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kProgramFaceSize = kEnvironmentFaceSize;

std::string LowerExtension(const std::string& path) {
    // Searching for either character stops a dot in a directory name from counting: "a.b/c" ends
    // at the slash and yields an empty extension.
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return "";
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return ext;
}

// Letters, digits, '-' and '_' of the picture's file name without extension (the .lem format
// takes no blanks in names).
std::string SafeStem(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string stem = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = stem.find_last_of('.');
    // A leading dot is kept as part of the name, so ".hdr" becomes "_hdr" and not an empty stem.
    if (dot != std::string::npos && dot > 0) stem.resize(dot);
    for (char& c : stem)
        if (!std::isalnum((unsigned char)c) && c != '-' && c != '_') c = '_';
    return stem.empty() ? "picture" : stem.substr(0, 64);
}

// 64-bit FNV-1a of the picture's identity: absolute path, size, modification time.
std::string IdentityKey(const std::string& path, const OsFileInfo& info) {
    std::uint64_t h = 1469598103934665603ull;
    // The line breaks keep the numbers apart: size 12 with time 3 would otherwise read the same as
    // size 1 with time 23.
    const std::string identity = path + "\n" + std::to_string(info.size) + "\n" + std::to_string(info.lastWriteTime);
    for (unsigned char c : identity) h = (h ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", (unsigned long long)h);
    return hex;
}

}  // namespace

bool IsHdrPictureFile(const std::string& path) {
    const std::string ext = LowerExtension(path);
    return ext == ".hdr" || ext == ".pic" || ext == ".exr";
}

int PictureSamplesPerTexel(const SourcePicture& sampler, int faceSize) {
    const double outputTexel = 0.5 * M_PI / faceSize;
    // A 4096-wide latitude-longitude picture and 256-texel faces give (90/256) / (360/4096) = 4
    // samples each way; a 1024-wide one gives 1, raised to 2. The upper bound of 16 limits the
    // work, which grows with the square of this number.
    return std::clamp((int)std::ceil(outputTexel / sampler.TexelAngle()), 2, 16);
}

LightEnvironmentPictures MakePicturesFromSource(const SourcePicture& sampler, int faceSize, int samples,
                                                const ProgressFunction& progress) {
    Environment env;
    env.background = [&sampler](const Vec3& d) { return sampler.Radiance(d); };
    return MakeLightEnvironmentPictures(env, faceSize, samples, progress);
}

bool LightEnvironmentForPicture(const std::string& picturePath, std::string* pLemPath, bool* pMade,
                                std::string* pError) {
    *pMade = false;
    char full[PATH_MAX];
    OsFileInfo info;
    // The resolved absolute path goes into the key, so a relative name or a symbolic link finds
    // the same conversion as the real path.
    if (!realpath(picturePath.c_str(), full) || !OsGetFileInfo(full, &info) || info.bDirectory)
        return *pError = picturePath + ": the picture cannot be opened", false;
    const std::string base = OsGetUserDataDirectory();
    if (base.empty()) return *pError = picturePath + ": no user data directory to convert the picture into", false;
    const std::string dir = base + "/LightEnvironments";
    // Every missing level, as for a fresh user whose data directory does not exist yet.
    for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1))
        OsCreateDirectory(dir.substr(0, slash).c_str());
    OsCreateDirectory(dir.c_str());
    const std::string name = SafeStem(full) + "_" + IdentityKey(full, info);
    *pLemPath = dir + "/" + name + ".lem";
    OsFileInfo lem, env, irr;
    // All three files must be there; if one was deleted, the picture is converted again under the
    // same name.
    if (OsGetFileInfo(pLemPath->c_str(), &lem) && OsGetFileInfo((dir + "/" + name + "_env.hdr").c_str(), &env) &&
        OsGetFileInfo((dir + "/" + name + "_irr.hdr").c_str(), &irr))
        return true;

    FloatPicture picture;
    std::string error;
    if (!ReadHdrPicture(full, picture, error)) return *pError = error, false;
    SourcePicture sampler;
    if (!sampler.Attach(picture, error)) return *pError = picturePath + ": " + error, false;
    const LightEnvironmentPictures pictures = MakePicturesFromSource(sampler, kProgramFaceSize,
                                                                     PictureSamplesPerTexel(sampler, kProgramFaceSize));
    std::string reason;
    if (!WriteLightEnvironment(*pLemPath, name, std::string("Converted from ") + full, pictures, &reason))
        return *pError = *pLemPath + ": the converted light environment cannot be written (" + reason + ")", false;
    *pMade = true;
    return true;
}
