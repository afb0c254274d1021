#include "tools/importer/make_lem.h"

#include "content/hdr_image.h"
#include "platform/os/debug_output.h"
#include "tools/importer/source_picture.h"
#include "tools/mediagen/light_environment_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The picture as float RGB, or false with the reader's reason.
bool ReadPicture(const std::string& path, FloatPicture& picture, std::string& error) {
    CHDRImage image;
    ClearDebugOutput();
    SetDebugOutputToStderr(false);
    const HRESULT hr = image.LoadRadiance(path.c_str());
    SetDebugOutputToStderr(true);
    if (FAILED(hr)) {
        const std::vector<std::string> texts = DebugOutputTexts();
        error = texts.empty() ? path + ": cannot read the picture" : texts.back();
        while (!error.empty() && error.back() == '\n') error.pop_back();
        return false;
    }
    picture.width = (int)image.GetWidth();
    picture.height = (int)image.GetHeight();
    picture.rgb.resize((std::size_t)picture.width * picture.height * 3);
    std::memcpy(picture.rgb.data(), image.GetData(), picture.rgb.size() * sizeof(float));
    return true;
}

std::string FileStem(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

}  // namespace

bool ParseMakeLemOptions(const std::vector<std::string>& args, MakeLemOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "-o" || a == "--name" || a == "--face-size") {
            if (!hasValue) {
                error = a + " needs a value";
                return false;
            }
            const std::string& value = args[++i];
            if (a == "-o") {
                options.output = value;
            } else if (a == "--name") {
                options.name = value;
            } else {
                char* end = nullptr;
                const long size = std::strtol(value.c_str(), &end, 10);
                if (*end || !IsPowerOfTwo((int)size) || size < 4 || size > 4096) {
                    error = "--face-size must be a power of two from 4 to 4096, not \"" + value + "\"";
                    return false;
                }
                options.faceSize = (int)size;
            }
        } else if (!a.empty() && a[0] == '-') {
            error = "unknown option \"" + a + "\"";
            return false;
        } else if (options.input.empty()) {
            options.input = a;
        } else {
            error = "more than one input picture";
            return false;
        }
    }
    if (options.input.empty() || options.output.empty()) {
        error = "usage: make-lem IN [--face-size N] [--name NAME] -o OUT.lem";
        return false;
    }
    if (options.name.empty()) options.name = FileStem(options.output);
    if (options.name.find_first_of(" \t/\\") != std::string::npos) {
        error = "the picture name \"" + options.name + "\" must not hold blanks or separators";
        return false;
    }
    return true;
}

bool MakeLem(const MakeLemOptions& options, std::string& error) {
    FloatPicture picture;
    if (!ReadPicture(options.input, picture, error)) return false;
    SourcePicture source;
    if (!source.Attach(picture, error)) {
        error = options.input + ": " + error;
        return false;
    }
    Environment env;
    env.background = [&source](const Vec3& d) { return source.Radiance(d); };
    // Enough samples per texel that every source texel under it counts: a box filter.
    const double outputTexel = 0.5 * M_PI / options.faceSize;
    const int samples = std::clamp((int)std::ceil(outputTexel / source.TexelAngle()), 2, 16);
    std::printf("make-lem: %s, %d x %d, into faces of %d texels (%d x %d samples each)\n", options.input.c_str(),
                picture.width, picture.height, options.faceSize, samples, samples);
    std::fflush(stdout);
    const LightEnvironmentPictures pictures = MakeLightEnvironmentPictures(env, options.faceSize, samples);
    std::printf("make-lem: writing %s\n", options.output.c_str());
    if (!WriteLightEnvironment(options.output, options.name, "Imported from " + FileStem(options.input), pictures)) {
        error = options.output + ": cannot write the light environment";
        return false;
    }
    return true;
}

int RunMakeLem(const std::vector<std::string>& args) {
    MakeLemOptions options;
    std::string error;
    if (!ParseMakeLemOptions(args, options, error) || !MakeLem(options, error)) {
        std::fprintf(stderr, "make-lem: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
