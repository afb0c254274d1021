#!/usr/bin/env bash
# Installs what is missing, then runs four stages and stops at the first that fails:
#   0. the formatting check: every tracked C++ file as .clang-format has it (scripts/format.sh);
#   1. the normal build (build/, warnings are errors) and the whole test suite;
#   2. the unit and gpu suites built with AddressSanitizer, UndefinedBehaviorSanitizer and
#      LeakSanitizer (build-asan/; library leaks are suppressed by scripts/lsan.supp, nothing of
#      ours). Not e2e: the long run does not finish within the test timeout, and in a real window SDL unloads the GL
#      driver before the leak check, so what the driver still held shows up as leaks with no
#      library to name;
#   3. every fuzz target for a bounded time (scripts/fuzz.sh).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
gf_install_packages

gf_ctest() {
    (cd "$GF_BUILD" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600 "$@")
}

echo "== formatting"
"$GF_ROOT/scripts/format.sh" --check

echo "== normal build"
# Both builds treat warnings as errors: the code compiles without any.
gf_build -DGF_WERROR=ON
gf_ctest

echo "== sanitizer build"
# Set before building: the media generator runs under the sanitizers at build time too.
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# use_tls=0: the leak check does not walk thread-local storage. GCC 12's runtime crashes walking
# it ("Tracer caught signal 11" on a garbage dynamic-TLS entry of the GL driver) after a test has
# passed. Without those roots memory held only through thread-locals would be reported, never
# hidden; the one such report, the dynamic loader's own tables, is suppressed in lsan.supp.
export LSAN_OPTIONS=suppressions=$GF_ROOT/scripts/lsan.supp:print_suppressions=0:use_tls=0
GF_BUILD=${GF_ASAN_BUILD:-$GF_ROOT/build-asan}
# At -O1 the sanitizer build compiles faster; only what the unit and gpu suites need is built.
# Without NDEBUG: assertions are checked, and the GL device asks for a debug context and passes
# the driver's debug messages to the debug output.
gf_configure -DGF_SANITIZE=ON -DGF_WERROR=ON -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
suites=$(ninja -C "$GF_BUILD" -t targets all | sed -n 's/^\(\(unit\|gpu\)_[a-z0-9_]*_tests\): phony$/\1/p')
# shellcheck disable=SC2086  # one target per word
cmake --build "$GF_BUILD" --parallel "$(nproc)" --target gf_media_effects gf_media_generated $suites
gf_ctest -L 'unit|gpu'
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

echo "== fuzzing"
"$GF_ROOT/scripts/fuzz.sh"
