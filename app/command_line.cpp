/*
 * Turns the program's arguments into a COMMANDLINE and an action that tells the caller to run, to
 * print something or to stop with an error. A Parser serves one call: its loop splits an argument
 * into option and inline value, and the option handler fetches the value, checks it and stores it.
 * Both share the argument index, which also moves on when a value is taken from the next argument.
 * The first action other than CMDLINE_RUN ends the parse. Names are looked up in the program's own
 * tables, so glare names are accepted only if that table is loaded beforehand.
 */
#include "app/command_line.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "app/material_table.h"
#include "app/option_tables.h"
#include "content/frame_pattern.h"
#include "glare/exposure_lens.h"
#include "glare/glare_tables.h"
#include "platform/gl/gl_device_factory.h"

namespace {
const char* const kProgram = "glimmerfall";
const char* const kVersion = GF_VERSION;

// The loop stops where either text ends, and the last comparison then demands that both have
// ended: "Gold" against "Golden" leaves a terminator against 'e' and fails. The casts matter
// because tolower is undefined for negative char values.
bool SameText(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower((unsigned char)*a) != std::tolower((unsigned char)*b)) return false;
    return *a == *b;
}

std::string FormatStops(float f) {
    char sz[16];
    std::snprintf(sz, sizeof sz, "%g", f);
    return sz;
}

bool ParseInt(const std::string& text, long lo, long hi, long* pOut) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // *end refuses trailing text such as "12px". Leading blanks and a plus sign pass, because
    // strtol accepts them. *pOut is written on success alone.
    if (errno || *end || v < lo || v > hi) return false;
    *pOut = v;
    return true;
}

// A table entry by index or by name (any letter case); -1 when neither matches.
template <class TGetName>
int FindEntry(const std::string& value, int nCount, TGetName getName) {
    // A number in range is taken as an index before the names are tried; one out of range can
    // still match a name. With nCount 0 the range is 0..-1 and there are no names, so the result
    // is -1, which is how a missing glare table refuses every value.
    long n;
    if (ParseInt(value, 0, nCount - 1, &n)) return (int)n;
    for (int i = 0; i < nCount; ++i)
        if (SameText(value.c_str(), getName(i))) return i;
    return -1;
}

template <class TGetName>
std::string AllowedNames(int nCount, TGetName getName) {
    std::string text = "0.." + std::to_string(nCount - 1) + " or a name:";
    for (int i = 0; i < nCount; ++i) text += std::string(i ? ", \"" : " \"") + getName(i) + "\"";
    return text;
}

// A name before one of the screenshot extensions (any case).
bool HasScreenshotExtension(const std::string& name) {
    size_t dot = name.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    bool bKnown = false;
    for (const char* known : {".png", ".bmp", ".pfm", ".hdr"}) bKnown = bKnown || SameText(ext.c_str(), known);
    // The size test refuses a bare ".png", which is all extension and no name. For "shot.v2.PNG"
    // the last dot counts, giving ".PNG".
    return bKnown && name.size() > ext.size();
}

// Parses one argument list and is then used up, as Run does not set m_i back. The argument array,
// the settings and the error text belong to the caller and must outlive the object.
class Parser {
public:
    Parser(int argc, const char* const* argv, COMMANDLINE* pOut, std::string* pError)
        : m_argc(argc), m_argv(argv), m_pOut(pOut), m_pError(pError) {}

    COMMANDLINEACTION Run();

private:
    // The option's value: after '=' or the next argument.
    bool Value(std::string* pValue);
    // Builds the message from what the last Value call left behind, so Value has to run first.
    // "--frames 0" gives "'0' is not allowed; use a frame count 1..100000000", while "--frames" as
    // the last argument gives "needs a value: ..." instead.
    COMMANDLINEACTION Fail(const std::string& allowed) {
        *m_pError = std::string(kProgram) + ": " + m_option + ": ";
        *m_pError += m_bHasValue ? "'" + m_value + "' is not allowed; use " + allowed : "needs a value: " + allowed;
        return CMDLINE_ERROR;
    }
    // A name that matches nothing leaves -1 in *pIndex, so the settings are to be used only when
    // the action is not CMDLINE_ERROR. A missing value leaves *pIndex untouched.
    COMMANDLINEACTION Table(int nCount, const char* (*getName)(int), int* pIndex) {
        if (Value(&m_value) && (*pIndex = FindEntry(m_value, nCount, getName)) >= 0) return CMDLINE_RUN;
        return Fail(AllowedNames(nCount, getName));
    }
    COMMANDLINEACTION Option();

    int m_argc;
    const char* const* m_argv;
    COMMANDLINE* m_pOut;
    std::string* m_pError;
    int m_i = 1;
    std::string m_option, m_value, m_inline;
    // m_bInline tells "--size=", which has an empty value, from "--size", which takes the next
    // argument.
    bool m_bInline = false, m_bHasValue = false;
};

const char* MaterialName(int i) { return g_aMaterialDef[i].pszName; }
const char* GlareName(int i) { return g_aGlareType ? g_aGlareType[i].m_strName.GetString() : ""; }
const char* DofName(int i) { return g_aDofTypeOption[i].pszName; }
const char* MultisampleName(int i) { return g_aMultisampleOption[i].pszName; }
const char* ProfileName(int i) {
    size_t n = 0;
    return GetDeviceProfiles(&n)[i].name;
}
int ProfileCount() {
    size_t n = 0;
    GetDeviceProfiles(&n);
    return (int)n;
}

// Taking the next argument advances m_i, so the loop in Run does not read it again as an option.
// It is taken even when it starts with a dash: "--exposure -2.5" needs that, and "--material
// --still" therefore reads "--still" as the material.
bool Parser::Value(std::string* pValue) {
    if (m_bInline) {
        *pValue = m_inline;
    } else if (m_i + 1 < m_argc) {
        *pValue = m_argv[++m_i];
    } else {
        m_bHasValue = false;
        return false;
    }
    m_bHasValue = true;
    return true;
}

COMMANDLINEACTION Parser::Option() {
    // Names match without regard to letter case; messages quote them as typed.
    std::string o = m_option;
    for (char& ch : o) ch = (char)std::tolower((unsigned char)ch);
    COMMANDLINE& cl = *m_pOut;
    long n;
    // Switches take no value: "--headless=no" is a mistake, not a yes.
    const bool bSwitch = o == "--help" || o == "-h" || o == "--version" || o == "--headless" || o == "--no-auto-demo" ||
                         o == "--no-demo" || o == "--still" || o == "--no-overlay" || o == "--bench" ||
                         o == "--bench-all";
    if (bSwitch && m_bInline) {
        *m_pError = std::string(kProgram) + ": " + m_option + ": takes no value (given '" + m_inline + "')";
        return CMDLINE_ERROR;
    }
    if (o == "--help" || o == "-h") return CMDLINE_HELP;
    if (o == "--version") return CMDLINE_VERSION;
    if (o == "--headless") return cl.bHeadless = true, CMDLINE_RUN;
    // --no-demo: the option's earlier spelling, still taken.
    if (o == "--no-auto-demo" || o == "--no-demo") return cl.bNoAutoDemo = true, CMDLINE_RUN;
    if (o == "--still") return cl.bStill = true, CMDLINE_RUN;
    if (o == "--no-overlay") return cl.bNoOverlay = true, CMDLINE_RUN;
    if (o == "--bench") return cl.bBench = cl.bHeadless = true, CMDLINE_RUN;
    if (o == "--bench-all") return cl.bBenchAll = cl.bHeadless = true, CMDLINE_RUN;
    if (o == "--size") {
        const char* allowed = "WIDTHxHEIGHT, each 16..8192 (e.g. 640x480)";
        if (!Value(&m_value)) return Fail(allowed);
        // "640x480" splits at position 3 into 640 and 480. In "640x480x2" the second part is
        // "480x2", which ParseInt refuses for its trailing text.
        size_t x = m_value.find_first_of("xX");
        long w, h;
        if (x == std::string::npos || !ParseInt(m_value.substr(0, x), 16, 8192, &w) ||
            !ParseInt(m_value.substr(x + 1), 16, 8192, &h))
            return Fail(allowed);
        cl.nWidth = (unsigned)w;
        cl.nHeight = (unsigned)h;
        return CMDLINE_RUN;
    }
    if (o == "--frames") {
        if (!Value(&m_value) || !ParseInt(m_value, 1, 100000000, &n)) return Fail("a frame count 1..100000000");
        cl.nFrames = (int)n;
        return CMDLINE_RUN;
    }
    if (o == "--frame-step") {
        const char* allowed = "seconds per frame, above 0 and at most 10 (e.g. 0.05)";
        if (!Value(&m_value) || m_value.empty()) return Fail(allowed);
        char* end = nullptr;
        double s = std::strtod(m_value.c_str(), &end);
        // Written as a negated range so that "nan", which strtod accepts, is refused too:
        // comparisons with it are false.
        if (*end || !(s > 0.0 && s <= 10.0)) return Fail(allowed);
        cl.fFrameStep = s;
        return CMDLINE_RUN;
    }
    if (o == "--screenshot") {
        const char* allowed = "a file name ending in .png or .bmp (the picture), .pfm or .hdr (the HDR scene)";
        if (!Value(&m_value) || !HasScreenshotExtension(m_value)) return Fail(allowed);
        cl.strScreenshot = m_value;
        return CMDLINE_RUN;
    }
    if (o == "--record") {
        // Refused here, before the first frame, when the frames could not be written.
        const char* allowed =
            "a file pattern with one frame-number field, e.g. out/f_%04d.png (.png, .bmp, .pfm or .hdr), "
            "in a writable folder";
        if (!Value(&m_value) || !IsFramePattern(m_value) || !HasScreenshotExtension(m_value)) return Fail(allowed);
        std::error_code error;
        // An absolute path gives a bare "f_%04d.png" the working directory as its folder, where
        // parent_path would otherwise be empty, and keeps the target fixed if the working
        // directory changes later.
        const std::filesystem::path path = std::filesystem::absolute(m_value, error).lexically_normal();
        const std::string folder = path.parent_path().string();
        // error still holds the result of absolute() when it is tested first; is_directory then
        // reuses the variable. Creating files in a folder takes both write and search permission,
        // hence W_OK and X_OK together.
        if (error || !std::filesystem::is_directory(folder, error) || access(folder.c_str(), W_OK | X_OK) != 0) {
            *m_pError = std::string(kProgram) + ": " + m_option + ": '" + m_value + "': the folder '" + folder +
                        "' is not a writable directory";
            return CMDLINE_ERROR;
        }
        cl.strRecord = path.string();
        return CMDLINE_RUN;
    }
    if (o == "--device-profile") {
        std::string allowed = AllowedNames(ProfileCount(), ProfileName) + ", or \"list\"";
        if (!Value(&m_value)) return Fail(allowed);
        if (SameText(m_value.c_str(), "list")) return CMDLINE_LIST_PROFILES;
        int nIndex = FindEntry(m_value, ProfileCount(), ProfileName);
        if (nIndex < 0) return Fail(allowed);
        // Stores the table's spelling, so an index or a name in other letter case ends up as the
        // same text.
        cl.strDeviceProfile = ProfileName(nIndex);
        return CMDLINE_RUN;
    }
    if (o == "--material") return Table(MATERIAL_COUNT, MaterialName, &cl.nMaterial);
    if (o == "--glare") return Table(g_aGlareType ? NUM_GLARETYPES : 0, GlareName, &cl.nGlareType);
    if (o == "--dof") return Table(DOFTYPE_COUNT, DofName, &cl.nDofType);
    if (o == "--multisample") {
        // The sub-frame count itself (1, 2, 3, 4, 6, 8, 12, 16) or an option name.
        if (!Value(&m_value)) return Fail("1, 2, 3, 4, 6, 8, 12 or 16");
        // FindEntry would read a number as an index, so it is not used here: "4" has to mean four
        // sub-frames, which is index 3, while index 4 stands for 6. Numbers are compared as text,
        // so "04" does not match.
        for (int i = 0; i < MULTISAMPLE_COUNT; ++i)
            if (m_value == std::to_string(g_aMultisampleOption[i].nValue) ||
                SameText(m_value.c_str(), MultisampleName(i)))
                return cl.nMultisample = i, CMDLINE_RUN;
        return Fail("1, 2, 3, 4, 6, 8, 12 or 16");
    }
    if (o == "--exposure") {
        // The lens's own range of stops; "auto" keeps the automatic exposure (the default).
        const std::string allowed = "\"auto\" or stops " + FormatStops(CExposureLens::MIN_EXPOSURE) + ".." +
                                    FormatStops(CExposureLens::MAX_EXPOSURE) + " (e.g. -2.5)";
        // The test for an empty value is needed: strtod turns empty text into 0 with nothing left
        // over, and 0 stops lies within the range.
        if (!Value(&m_value) || m_value.empty()) return Fail(allowed);
        // Clears the flag so that a later "auto" overrides an earlier fixed value.
        if (SameText(m_value.c_str(), "auto")) return cl.bFixedExposure = false, CMDLINE_RUN;
        char* end = nullptr;
        const double stops = std::strtod(m_value.c_str(), &end);
        if (*end || !(stops >= CExposureLens::MIN_EXPOSURE && stops <= CExposureLens::MAX_EXPOSURE))
            return Fail(allowed);
        cl.bFixedExposure = true;
        cl.fExposureStops = (float)stops;
        return CMDLINE_RUN;
    }
    if (o == "--seed") {
        // The upper limit is the largest 32-bit unsigned number, so n relies on long being wider
        // than 32 bits.
        if (!Value(&m_value) || !ParseInt(m_value, 0, 4294967295L, &n)) return Fail("a number 0..4294967295");
        cl.nSeed = n;
        return CMDLINE_RUN;
    }
    if (o == "--media") {
        const char* allowed = "an existing directory holding the program's media";
        std::error_code error;
        if (!Value(&m_value) || m_value.empty() || !std::filesystem::is_directory(m_value, error)) return Fail(allowed);
        // Made absolute so that the directory stays the same if the working directory changes
        // later.
        cl.strMediaDir = std::filesystem::absolute(m_value, error).lexically_normal().string();
        return CMDLINE_RUN;
    }
    if (o == "--environment" || o == "--model") {
        if (!Value(&m_value) || m_value.empty())
            return Fail(o == "--model" ? "a model file" : "a .lem file or an HDR picture");
        (o == "--model" ? cl.strModel : cl.strEnvironment) = m_value;
        return CMDLINE_RUN;
    }
    *m_pError = std::string(kProgram) + ": unknown option '" + m_option + "'; see --help";
    return CMDLINE_ERROR;
}

COMMANDLINEACTION Parser::Run() {
    *m_pOut = COMMANDLINE();
    m_pError->clear();
    for (; m_i < m_argc; ++m_i) {
        std::string arg = m_argv[m_i] ? m_argv[m_i] : "";
        // Splits at the first '=' and only in arguments that begin with two dashes:
        // "--size=640x480" gives "--size" and "640x480", and further '=' signs stay in the value.
        // "-h=1" stays whole and ends as an unknown option.
        size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        m_bInline = eq != std::string::npos;
        m_option = m_bInline ? arg.substr(0, eq) : arg;
        m_inline = m_bInline ? arg.substr(eq + 1) : std::string();
        // Cleared for each option, so that a message does not quote the value of the one before.
        m_bHasValue = false;
        COMMANDLINEACTION a = Option();
        if (a != CMDLINE_RUN) return a;
    }
    // The benchmark keeps no frame to save: refused rather than quietly ignored.
    if ((m_pOut->bBench || m_pOut->bBenchAll) && !m_pOut->strScreenshot.empty()) {
        *m_pError = std::string(kProgram) + ": --screenshot: not taken with --bench or --bench-all; run without them";
        // Tested after the loop, so the order in which the options were given makes no difference.
        return CMDLINE_ERROR;
    }
    return CMDLINE_RUN;
}
}  // namespace

// Both pOut and pError must be valid: Run resets the settings to their defaults and clears the
// text before it looks at the arguments.
COMMANDLINEACTION ParseCommandLine(int argc, const char* const* argv, COMMANDLINE* pOut, std::string* pError) {
    return Parser(argc, argv, pOut, pError).Run();
}

std::string CommandLineVersion() { return std::string(kProgram) + " " + kVersion + "\n"; }

std::string CommandLineProfileList() {
    size_t n = 0;
    const DeviceProfileInfo* p = GetDeviceProfiles(&n);
    std::string text;
    for (size_t i = 0; i < n; ++i) {
        std::string name = p[i].name;
        // Pads names to 22 columns: one of 10 characters gets 12 spaces. A name of 22 or more
        // still gets one space, which also keeps the unsigned subtraction from wrapping.
        text += name + std::string(name.size() < 22 ? 22 - name.size() : 1, ' ') + p[i].description + "\n";
    }
    return text;
}

// The ranges and defaults here are written out by hand, so they have to be changed along with the
// parser and the tables. The exposure limits are an example: the error message takes them from
// CExposureLens, but the help spells out -8..4.
std::string CommandLineHelp() {
    return std::string("Usage: ") + kProgram +
           " [options]\n"
           "With no options the program opens its window and runs until it is closed.\n"
           "\n"
           "  --headless             no window: render offscreen, then exit\n"
           "  --size WxH             back-buffer (window client) size, default 640x480\n"
           "  --frames N             render N frames, then exit (headless default 30)\n"
           "  --frame-step S         fixed seconds per frame, for repeatable runs (headless default 0.05)\n"
           "  --screenshot FILE      save the last frame's picture (.png or .bmp) or its HDR scene\n"
           "                         in linear float RGB (.pfm or .hdr)\n"
           "  --record PATTERN       save every frame as PATTERN with its number from 0, e.g.\n"
           "                         out/f_%04d.png (.png, .bmp, or .pfm, .hdr for the HDR scene)\n"
           "  --media DIR            the media directory instead of the default lookup\n"
           "  --device-profile NAME  device capabilities to model; 'list' prints them\n"
           "  --material N|NAME      start material, e.g. 5 or \"Gold\"\n"
           "  --glare N|NAME         start glare type, e.g. \"Cheap Lens Camera\"\n"
           "  --dof N|NAME           start depth-of-field type, e.g. 0 or \"Disable\"\n"
           "  --multisample N        sub-frames per frame: 1, 2, 3, 4, 6, 8, 12 or 16\n"
           "  --exposure STOPS|auto  fixed exposure in stops (-8..4) instead of the automatic one\n"
           "  --seed N               seed of the satellites' orbits instead of the clock\n"
           "  --environment FILE     start light environment (.lem, or an .hdr, .pic or .exr picture)\n"
           "  --model FILE           start model (.pvi, .x, .obj, .ply, .stl, .off, .gltf, .glb, .fbx, .dae, .3ds)\n"
           "  --no-auto-demo         keep the unattended demonstration off (also --no-demo)\n"
           "  --still                keep the automatic view animation off\n"
           "  --no-overlay           no information overlay, credit or logo\n"
           "  --bench                time frames headless: per stage the median device and processor\n"
           "                         milliseconds, frames per second, allocations per frame\n"
           "                         (after 20 warm-up frames; --frames sets the timed ones, default 50)\n"
           "  --bench-all            --bench for each glare type, 1, 4 and 16 sub-frames, each\n"
           "                         depth-of-field type and each device profile, one line each\n"
           "  --help, --version\n"
           "Names match without regard to case. A bad value exits with code 2.\n";
}
