#!/usr/bin/env bash
# Installs what is missing, builds (with the default media) and starts the program.
# Arguments are passed to the program, e.g. scripts/run.sh --headless --frames 10.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
gf_install_packages
gf_build
cd "$GF_BUILD"
exec "$GF_BUILD/glimmerfall" "$@"
