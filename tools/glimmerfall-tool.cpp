// glimmerfall-tool: the command-line companion of the renderer.
//
//   glimmerfall-tool make-media DIR   writes the default media (meshes, light environments,
//                                      textures, font) into the existing directory DIR
//   glimmerfall-tool make-lem IN | --faces PX NX PY NY PZ NZ [--face-size N] [--name NAME] -o OUT.lem
//                                      turns a Radiance or OpenEXR panorama, or six face
//                                      pictures, into a light environment
//   glimmerfall-tool glare IN OUT | IN... -o DIR | --sequence IN_PATTERN OUT_PATTERN [options]
//                                      the program's glare on HDR pictures (tools/glare/)
//   glimmerfall-tool hdr-info | hdr-to-pfm | dds-info | mesh-info | mesh-to-pvi ...
//                                      inspect files as the program reads them (tools/inspect/)
//   glimmerfall-tool --help, glimmerfall-tool COMMAND --help
//
// Errors are one line on standard error and exit code 1 (glare: 2 for a bad command line).
#include "tools/glare/glare_command.h"
#include "tools/importer/make_lem.h"
#include "tools/inspect/file_commands.h"
#include "tools/mediagen/media_generator.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "usage: glimmerfall-tool make-media DIR\n"
                 "       glimmerfall-tool make-lem IN [--face-size N] [--name NAME] -o OUT.lem\n"
                 "       glimmerfall-tool make-lem --faces PX NX PY NY PZ NZ [--face-size N] [--name NAME] -o OUT.lem\n"
                 "%s",
                 FileCommandsUsage());
}

int Usage() {
    PrintUsage(stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    if (IsFileCommand(command)) return RunFileCommand(command, std::vector<std::string>(argv + 2, argv + argc));
    if (command == "make-media") {
        if (argc != 3) return Usage();
        // Only into a folder that is there: an empty name must not become the root.
        struct stat st {};
        if (!*argv[2] || ::stat(argv[2], &st) != 0 || !S_ISDIR(st.st_mode)) {
            std::fprintf(stderr, "make-media: \"%s\" is not an existing folder\n", argv[2]);
            return 2;
        }
        return GenerateDefaultMedia(argv[2], true) ? 0 : 1;
    }
    if (command == "glare") return RunGlareCommand(std::vector<std::string>(argv + 2, argv + argc));
    if (command == "make-lem") return RunMakeLem(std::vector<std::string>(argv + 2, argv + argc));
    std::fprintf(stderr, "glimmerfall-tool: unknown command \"%s\"\n", command.c_str());
    return Usage();
}
