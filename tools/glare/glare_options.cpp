/*
 * Turns the words of the command line into a GlareCommandLine, or into one error line that says
 * what would have been allowed. Options are handled in the order given and the remaining words are
 * collected; the choice between single picture, directory and sequence is made once the loop is
 * done, so options may stand before or after the names. The allowed ranges and names in the
 * messages come from the same constants and tables that the checks use. BuildGlareTypes must have
 * run before, as the glare names are read from its table.
 */
#include "tools/glare/glare_options.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "content/frame_pattern.h"
#include "glare/exposure_lens.h"
#include "glare/glare_tables.h"
#include "platform/gl/gl_device_factory.h"
#include "tools/glare/glare_pictures.h"

namespace {

const char* const kCommand = "glimmerfall-tool glare";

// Compares without regard to case. The casts to unsigned char are needed because tolower is
// undefined for negative char values.
bool SameText(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    // Both must end together, so a prefix such as "Cam" does not match "Camera".
    return i == a.size() && !b[i];
}

// A number in [lo, hi], the whole word.
bool ParseNumber(const std::string& text, double lo, double hi, double* pOut) {
    // strtod would turn an empty word into 0 and leave nothing unread, which the check below would
    // accept.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // Rejects out-of-range conversions, trailing text as in "4x", and NaN: the range is written as
    // a negated "inside" test because comparisons with NaN are false. The output is left untouched
    // on failure.
    if (errno || *end || !(v >= lo && v <= hi)) return false;
    *pOut = v;
    return true;
}

std::string Stops(double v) {
    char sz[32];
    // "%g" drops trailing zeros, so a limit of -8 reads "-8" in a message.
    std::snprintf(sz, sizeof sz, "%g", v);
    return sz;
}

std::string GlareTypeNames() {
    std::string text = "0.." + std::to_string(NUM_GLARETYPES - 1) + " or a name:";
    for (int i = 0; i < NUM_GLARETYPES; ++i)
        text += std::string(i ? ", \"" : " \"") + g_aGlareType[i].m_strName.GetString() + "\"";
    return text;
}

std::string ProfileNames() {
    size_t n = 0;
    const DeviceProfileInfo* p = GetDeviceProfiles(&n);
    std::string text;
    for (size_t i = 0; i < n; ++i) text += std::string(i ? ", \"" : "\"") + p[i].name + "\"";
    return text + " or \"list\"";
}

}  // namespace

bool ParseGlareCommandLine(const std::vector<std::string>& args, GlareCommandLine& cl, std::string& error) {
    // Starts from the defaults, so nothing from an earlier use of the same object survives.
    cl = GlareCommandLine();
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string option = args[i], value;
        bool bInline = false;
        // "--name=value" is split at the first '=', so the value may itself contain one. Short
        // options are not split; -o takes the next word.
        if (option.rfind("--", 0) == 0 && option.find('=') != std::string::npos) {
            value = option.substr(option.find('=') + 1);
            option = option.substr(0, option.find('='));
            bInline = true;
        }
        // Returns false in every case, so that a branch can report and leave with one "return
        // fail(...)".
        auto fail = [&](const std::string& allowed) {
            error = std::string(kCommand) + ": " + option + ": '" + value + "' is not allowed; use " + allowed;
            return false;
        };
        // The option's value: after '=' or the next word.
        auto take = [&](const std::string& allowed) {
            if (bInline) return true;
            if (i + 1 >= args.size()) {
                error = std::string(kCommand) + ": " + option + ": needs a value: " + allowed;
                return false;
            }
            // The next word is taken even when it begins with '-', which is what makes "--exposure
            // -2.5" work. Moving i on keeps that word from being read again as an option.
            value = args[++i];
            return true;
        };
        double v = 0;
        if (option == "--help" || option == "-h") {
            cl.bHelp = true;
        } else if (option == "--no-vignette") {
            cl.settings.bVignette = false;
        } else if (option == "--sequence") {
            cl.bSequence = true;
        } else if (option == "--glare") {
            const std::string allowed = GlareTypeNames();
            if (!take(allowed)) return false;
            int n = -1;
            // A whole number in range is an index. Anything else, "2.5" included, leaves n at -1
            // and is tried as a name in the loop below.
            if (ParseNumber(value, 0, NUM_GLARETYPES - 1, &v) && v == (int)v) n = (int)v;
            for (int t = 0; t < NUM_GLARETYPES && n < 0; ++t)
                if (SameText(value, g_aGlareType[t].m_strName.GetString())) n = t;
            if (n < 0) return fail(allowed);
            cl.settings.nGlareType = n;
        } else if (option == "--exposure") {
            const std::string allowed = "\"auto\" or stops " + Stops(CExposureLens::MIN_EXPOSURE) + ".." +
                                        Stops(CExposureLens::MAX_EXPOSURE) + " (e.g. -2.5)";
            if (!take(allowed)) return false;
            if (SameText(value, "auto")) {
                cl.settings.bAutoExposure = true;
            } else {
                if (!ParseNumber(value, CExposureLens::MIN_EXPOSURE, CExposureLens::MAX_EXPOSURE, &v))
                    return fail(allowed);
                // Either form sets the flag, so with several --exposure options the last one
                // decides.
                cl.settings.bAutoExposure = false;
                cl.settings.fExposureStops = (float)v;
            }
        } else if (option == "--glare-level") {
            const std::string allowed = "stops " + Stops(-CExposureLens::MAX_GLARE_LEVEL) + ".." +
                                        Stops(CExposureLens::MAX_GLARE_LEVEL);
            if (!take(allowed)) return false;
            if (!ParseNumber(value, -CExposureLens::MAX_GLARE_LEVEL, CExposureLens::MAX_GLARE_LEVEL, &v))
                return fail(allowed);
            cl.settings.fGlareLevel = (float)v;
        } else if (option == "--fov") {
            const char* allowed = "the vertical field of view in degrees, 1..170";
            if (!take(allowed)) return false;
            if (!ParseNumber(value, 1.0, 170.0, &v)) return fail(allowed);
            cl.settings.fFovDegrees = (float)v;
        } else if (option == "--device-profile") {
            const std::string allowed = ProfileNames();
            if (!take(allowed)) return false;
            if (SameText(value, "list")) {
                cl.bListProfiles = true;
                // "list" is not a profile, so it must skip the lookup. The loop goes on, and a
                // mistake in a later option is still reported.
                continue;
            }
            size_t n = 0;
            const DeviceProfileInfo* p = GetDeviceProfiles(&n);
            // Cleared first so that an empty name after the loop means no match, even if an
            // earlier --device-profile had set one. A profile may also be given by its position in
            // the list, written plainly: "1" matches, "01" does not.
            cl.settings.strDeviceProfile.clear();
            for (size_t k = 0; k < n; ++k)
                if (SameText(value, p[k].name) || value == std::to_string(k)) cl.settings.strDeviceProfile = p[k].name;
            if (cl.settings.strDeviceProfile.empty()) return fail(allowed);
        } else if (option == "--frame-step") {
            const char* allowed = "seconds per picture, above 0 and at most 10 (e.g. 0.04)";
            if (!take(allowed)) return false;
            // The lower bound 1e-6 stands for "above 0", since the range check includes its ends.
            if (!ParseNumber(value, 1e-6, 10.0, &v)) return fail(allowed);
            cl.fFrameStep = (float)v;
        } else if (option == "-o") {
            if (!take("an existing directory")) return false;
            cl.outputDir = value;
        } else if (option == "--format") {
            const char* allowed = "png, bmp, hdr, pfm or exr";
            if (!take(allowed)) return false;
            std::string ext = value;
            for (char& c : ext) c = (char)std::tolower((unsigned char)c);
            // Asks the function that also judges output names, using a made-up file name, so
            // --format and OUT accept the same extensions. It is lowercased before, and that form
            // ends up in the file names.
            if (OutputKindOf("x." + ext) == GlareOutputKind::Unknown) return fail(allowed);
            cl.format = ext;
        } else if (option.size() > 1 && option[0] == '-') {
            // A lone "-" does not get here; it counts as a picture name.
            error = std::string(kCommand) + ": unknown option '" + option + "'; see --help";
            return false;
        } else {
            positional.push_back(args[i]);
        }
    }
    // Help and the profile list need no pictures, so they skip the checks of the names. A bad
    // option has already returned by now.
    if (cl.bHelp || cl.bListProfiles) return true;

    const char* outputs =
        "an output name ending in .png or .bmp (the picture) or .hdr, .pfm or .exr (the linear composite)";
    if (cl.bSequence) {
        // -o is refused along with --sequence, because the output pattern already says where the
        // frames go.
        if (positional.size() != 2 || !cl.outputDir.empty()) {
            error = std::string(kCommand) +
                    ": --sequence takes IN_PATTERN OUT_PATTERN, e.g. 'in_%04d.exr' 'out_%04d.png'";
            return false;
        }
        // Both patterns need the field: without it in the output, the frames would all be written
        // to one name.
        for (const std::string& pattern : positional)
            if (!IsFramePattern(pattern)) {
                error = std::string(kCommand) + ": --sequence: '" + pattern +
                        "' has no frame-number field; use one %d, %04d or the like";
                return false;
            }
        cl.inputs = {positional[0]};
        cl.output = positional[1];
    } else if (!cl.outputDir.empty()) {
        if (positional.empty()) {
            error = std::string(kCommand) + ": -o DIR needs one input picture or more";
            return false;
        }
        cl.inputs = positional;
        // Leaves before the check of the output name, which is empty in this mode; the names are
        // made later from the directory and the format.
        return true;
    } else {
        if (positional.size() != 2) {
            error = std::string(kCommand) +
                    ": needs IN OUT, IN... -o DIR or --sequence IN_PATTERN OUT_PATTERN; see --help";
            return false;
        }
        cl.inputs = {positional[0]};
        cl.output = positional[1];
    }
    // Works on a sequence pattern too, since the extension follows the number field. Checking here
    // stops a bad name before a device is opened.
    if (OutputKindOf(cl.output) == GlareOutputKind::Unknown) {
        error = std::string(kCommand) + ": '" + cl.output + "': use " + outputs;
        return false;
    }
    return true;
}

// The text holds a literal %04d, so it must be printed as plain text, as the caller does with
// fputs, and not used as a format string. Its ranges and defaults are written by hand and have to
// be kept in step with the constants the parser uses.
std::string GlareUsage() {
    return "usage: glimmerfall-tool glare IN OUT [options]\n"
           "       glimmerfall-tool glare IN... -o DIR [--format png|bmp|hdr|pfm|exr] [options]\n"
           "       glimmerfall-tool glare --sequence IN_PATTERN OUT_PATTERN [--frame-step S] [options]\n"
           "  IN: Radiance .hdr/.pic, OpenEXR .exr or portable float map .pfm; OUT: .png/.bmp the\n"
           "  picture as the program shows it, .hdr/.pfm/.exr the linear composite; patterns hold\n"
           "  one frame number field such as %04d\n"
           "  --glare N|NAME          glare type (default \"Camera\")\n"
           "  --exposure STOPS|auto   fixed exposure -8..4, or the program's automatic one (default)\n"
           "  --glare-level STOPS     glare level -4..4 (default 0)\n"
           "  --fov DEGREES           vertical field of view, sets the lens and the streaks (default 45)\n"
           "  --no-vignette           no darkening toward the corners\n"
           "  --device-profile NAME   device capabilities to model; 'list' prints them\n"
           "  --frame-step S          seconds per picture of a sequence (default 0.05)\n"
           "Names match without regard to case. A bad value exits with code 2, a picture that fails\n"
           "with code 1 after the others.\n";
}
