/*
 * Turns one HDR panorama, or six square face pictures, into a light environment. The arguments are
 * parsed into options, then the source is read into a single float picture; six faces are joined
 * into a vertical cross first, so both kinds of input share the same sampler and conversion from
 * there on. Writing comes last, so a source that cannot be read or attached never reaches the
 * writer. A step that fails returns false with its reason in a string, and the entry point prints
 * that string as the one error line.
 */
#include "tools/importer/make_lem.h"

#include "content/lightenv_build/picture_file.h"
#include "content/lightenv_build/picture_light_environment.h"
#include "platform/os/debug_output.h"
#include "tools/importer/progress_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Becomes the error text when the source or -o is missing, so it has to stay on one line behind
// the "make-lem: " prefix.
constexpr const char* kUsage =
    "usage: make-lem IN | --faces PX NX PY NY PZ NZ [--face-size N] [--name NAME] -o OUT.lem (--help for more)";

// A power of two has a single bit set, which n & (n - 1) clears: 256 & 255 is 0, but 96 & 95 is
// 64. Zero would pass the bit test, hence n > 0.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Cuts after the last slash and before the last dot, so out/sky.v2.lem gives sky.v2. A leading dot
// is not taken for an extension: .lem stays .lem instead of becoming empty.
std::string FileStem(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

// Shape check handed to ReadHdrPicture: null accepts the size, any other result is the reason for
// refusing it.
const char* SquareShape(UINT width, UINT height) { return width == height ? nullptr : "a face picture must be square"; }

// The six face pictures laid out as a plain vertical cross, the layout the sampler knows.
bool ReadFacePictures(const std::vector<std::string>& paths, FloatPicture& cross, std::string& error) {
    CubeFaces faces;
    for (int f = 0; f < 6; ++f) {
        FloatPicture picture;
        if (!ReadHdrPicture(paths[f], picture, error, SquareShape)) return false;
        // The copy below uses faces.size both as row length and as row count, so a picture that is
        // not square must not get past this point.
        if (picture.width != picture.height) {
            error = paths[f] + ": a face picture must be square, not " + std::to_string(picture.width) + " x " +
                    std::to_string(picture.height);
            return false;
        }
        // The first face fixes the size; the other five must match it, because the cube has one
        // size for all faces.
        if (f == 0) {
            faces = CubeFaces(picture.width);
        } else if (picture.width != faces.size) {
            error = paths[f] + ": " + std::to_string(picture.width) + " texels across, but " + paths[0] + " has " +
                    std::to_string(faces.size);
            return false;
        }
        for (int y = 0; y < faces.size; ++y)
            for (int x = 0; x < faces.size; ++x) {
                // Three floats per texel, rows packed without gaps: in a 256-texel face, x = 2, y
                // = 1 starts at float (256 + 2) * 3 = 774. The cast comes first so that the
                // product is formed in size_t, not int.
                const float* p = &picture.rgb[((std::size_t)y * faces.size + x) * 3];
                faces.Texel(f, x, y) = {p[0], p[1], p[2]};
            }
    }
    // Assigned only once all six faces have been read, so a failure leaves the caller's picture
    // untouched.
    cross = VerticalCross(faces);
    return true;
}

}  // namespace

const char* MakeLemHelp() {
    return "usage: glimmerfall-tool make-lem IN [--face-size N] [--name NAME] -o OUT.lem\n"
           "       glimmerfall-tool make-lem --faces PX NX PY NY PZ NZ [--face-size N] [--name NAME] -o OUT.lem\n"
           "  Turns HDR pictures (Radiance .hdr or OpenEXR, recognised by their contents) into a light\n"
           "  environment: OUT.lem and, beside it, NAME_env.hdr (vertical cross with its mip chain) and\n"
           "  NAME_irr.hdr (diffuse irradiance). NAME defaults to OUT's file name.\n"
           "  IN is one panorama, its layout told by its shape: latitude-longitude (2:1, the centre\n"
           "  looking towards +Z, the top row straight up), vertical cross (3:4, or square with its mip\n"
           "  chain; -Z at the bottom turned by 180 degrees) or horizontal cross (4:3: -X, +Z, +X, -Z\n"
           "  across the middle, +Y above +Z, -Y below it).\n"
           "  --faces takes six square pictures of one size, in the order +X -X +Y -Y +Z -Z, each face\n"
           "  as seen from the cube's centre with row 0 at the top: the four side faces upright, the top\n"
           "  row of +Y towards -Z and that of -Y towards +Z (-Z the right way up, not as the cross\n"
           "  stores it).\n"
           "  --face-size N  texels across each environment face, a power of two from 4 to 4096\n"
           "                 (default 256)\n"
           "  --name NAME    picture names, without blanks or separators\n"
           "  The percentage is shown on standard error while a long conversion runs at a terminal.\n";
}

// Fills options from left to right; the checks that involve several options wait until the loop is
// over. A repeated -o, --name or --face-size replaces the earlier value, while a second --faces or
// a second panorama is an error.
bool ParseMakeLemOptions(const std::vector<std::string>& args, MakeLemOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            // Returns before the final checks, so input and output may still be empty; the caller
            // has to test help before converting. A bad word in front of --help is still reported
            // as an error.
            options.help = true;
            return true;
        } else if (a == "--faces") {
            if (!options.faces.empty()) {
                error = "--faces given twice";
                return false;
            }
            // The count is tested first, so the iterators never run past the end. A word that is
            // empty or starts with '-' means that fewer than six pictures were given before the
            // next option.
            const bool six = args.size() - i - 1 >= 6 &&
                             std::none_of(args.begin() + i + 1, args.begin() + i + 7,
                                          [](const std::string& w) { return w.empty() || w[0] == '-'; });
            if (!six) {
                error = "--faces needs six pictures: PX NX PY NY PZ NZ";
                return false;
            }
            options.faces.assign(args.begin() + i + 1, args.begin() + i + 7);
            // Skips the six pictures; the loop's own increment then steps past --faces itself.
            i += 6;
        } else if (a == "-o" || a == "--name" || a == "--face-size") {
            if (!hasValue) {
                error = a + " needs a value";
                return false;
            }
            // The next word is taken as it stands, even if it starts with '-'.
            const std::string& value = args[++i];
            if (a == "-o") {
                options.output = value;
            } else if (a == "--name") {
                options.name = value;
            } else {
                char* end = nullptr;
                const long size = std::strtol(value.c_str(), &end, 10);
                // The range is tested on the long, so a number whose low bits alone would look
                // valid after the cast to int is still refused. An empty value parses as 0 and
                // fails the power-of-two test; trailing text as in 256x leaves *end non-zero.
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
    if (!options.input.empty() && !options.faces.empty()) {
        error = "give either one panorama or --faces, not both";
        return false;
    }
    if ((options.input.empty() && options.faces.empty()) || options.output.empty()) {
        error = kUsage;
        return false;
    }
    // An empty --name counts as not given. The default is filled in before the check below, so a
    // name derived from the output is held to the same rule: "my sky.lem" is refused unless --name
    // is given.
    if (options.name.empty()) options.name = FileStem(options.output);
    if (options.name.find_first_of(" \t/\\") != std::string::npos) {
        error = "the picture name \"" + options.name + "\" must not hold blanks or separators";
        return false;
    }
    return true;
}

bool MakeLem(const MakeLemOptions& options, std::string& error) {
    const bool fromFaces = !options.faces.empty();
    const std::string source = fromFaces ? FileStem(options.faces[0]) + " and five more faces" : options.input;
    FloatPicture picture;
    if (fromFaces ? !ReadFacePictures(options.faces, picture, error)
                  : !ReadHdrPicture(options.input, picture, error, SourcePicture::LayoutShape))
        return false;
    SourcePicture sampler;
    if (!sampler.Attach(picture, error)) {
        // Attach's message gets the source put in front here; the reading errors above are passed
        // on unchanged.
        error = source + ": " + error;
        return false;
    }
    const int samples = PictureSamplesPerTexel(sampler, options.faceSize);
    std::printf("make-lem: %s, %d x %d, into faces of %d texels (%d x %d samples each)\n", source.c_str(),
                picture.width, picture.height, options.faceSize, samples, samples);
    // Pushes the summary out before the conversion starts, as standard output may be buffered
    // while the percentage goes to standard error.
    std::fflush(stdout);
    LightEnvironmentPictures pictures;
    {
        // The block ends the progress line through its destructor, so a write error printed later
        // starts on a fresh line.
        ProgressLine progress("make-lem: converting");
        pictures = MakePicturesFromSource(sampler, options.faceSize, samples,
                                          [&progress](double done) { progress.Update(done); });
    }
    // Only stems are recorded: in/noon.hdr gives "Imported from noon", and faces starting with
    // in/px.hdr give "Imported from px and five more faces".
    const std::string comment = "Imported from " + (fromFaces ? source : FileStem(options.input));
    std::string reason;
    if (!WriteLightEnvironment(options.output, options.name, comment, pictures, &reason)) {
        // The reason names the file that failed and why.
        error = options.output + ": cannot write the light environment (" + reason + ")";
        return false;
    }
    return true;
}

int RunMakeLem(const std::vector<std::string>& args) {
    SetDebugOutputToStderr(false);  // the writers' reasons come back in the one error line
    MakeLemOptions options;
    std::string error;
    if (!ParseMakeLemOptions(args, options, error)) {
        std::fprintf(stderr, "make-lem: %s\n", error.c_str());
        return 1;
    }
    if (options.help) {
        std::fputs(MakeLemHelp(), stdout);
        return 0;
    }
    if (!MakeLem(options, error)) {
        std::fprintf(stderr, "make-lem: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
