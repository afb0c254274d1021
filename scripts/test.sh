#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
gf_install_packages
gf_build
cd "$GF_BUILD"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
