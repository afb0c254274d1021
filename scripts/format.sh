#!/usr/bin/env bash
# Formats the tracked C++ sources and headers with the repository's .clang-format.
#   scripts/format.sh             rewrites every tracked source that differs
#   scripts/format.sh FILE...     rewrites those files only
#   scripts/format.sh --check     changes nothing; fails naming each file that differs
# clang-format 14 is the version the style is tuned for (other versions break lines differently).
set -euo pipefail
GF_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$GF_ROOT"
FORMAT=${CLANG_FORMAT:-clang-format-14}
command -v "$FORMAT" >/dev/null || { echo "format.sh: $FORMAT not found (Debian package clang-format-14)" >&2; exit 1; }

check=false
if [ "${1:-}" = "--check" ]; then check=true; shift; fi
if [ $# -gt 0 ]; then
    files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else  # a copy without git: the same files, build trees left out
    mapfile -t files < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sort)
fi
[ ${#files[@]} -eq 0 ] && exit 0
if $check; then
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$FORMAT" --dry-run -Werror
else
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$FORMAT" -i
fi
