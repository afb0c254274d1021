#!/usr/bin/env bash
# Measures builds of the program beside each other, and beside the three.js peer, in one run.
#
#   bench/peer_compare.sh [--rounds N] [--frames N] [--size WxH] [--peer RUN_SH | --no-peer] BUILD_DIR...
#
# Each round runs the peer once (its "bloom" and "bloom-ssaa4" configurations), then for every
# build, in an order that turns by one each round, `glimmerfall --bench` of the default frame and
# of the light frame ("Natural Bloom", 1 sub-frame, no depth of field). The machine's speed drifts
# within minutes, so every figure is a ratio within one round; the summary gives their medians:
# each build's frames against the peer's (with the lowest and highest round, as the spread tells
# how far the median can be trusted), and each stage of the default frame against the first
# build's. RUN_SH defaults to ../shared/peers/threejs/run.sh beside the checkout. --size sets the
# builds' back buffer (the peer's frames stay 640 x 480: compare sizes between builds only).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
rounds=3 frames=50 size=640x480 peer="$root/../shared/peers/threejs/run.sh"
usage() {
    echo "usage: $0 [--rounds N] [--frames N] [--size WxH] [--peer RUN_SH | --no-peer] BUILD_DIR..." >&2
    exit 2
}
while [ $# -gt 0 ]; do
    case $1 in
        --rounds) rounds=${2:?}; shift 2 ;;
        --frames) frames=${2:?}; shift 2 ;;
        --size) size=${2:?}; shift 2 ;;
        --peer) peer=${2:?}; shift 2 ;;
        --no-peer) peer=""; shift ;;
        -*) usage ;;
        *) break ;;
    esac
done
[ $# -ge 1 ] || usage
[[ $rounds =~ ^[1-9][0-9]*$ && $frames =~ ^[1-9][0-9]*$ && $size =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || usage
for build in "$@"; do
    [ -x "$build/glimmerfall" ] || { echo "$build: no glimmerfall built there" >&2; exit 2; }
done
[ -z "$peer" ] || [ -x "$peer" ] || { echo "$peer: the peer's run.sh is not there (or use --no-peer)" >&2; exit 2; }

# One line per measurement: ROUND WHO WHAT MS (WHO is "peer" or the build's index from 1).
results=$(mktemp)
trap 'rm -f "$results"' EXIT

# `--bench` prints "stage  device  processor" rows; the indented rows are the glare's steps.
bench() {
    local round=$1 who=$2 frame=$3
    shift 3
    (cd "${builds[who - 1]}" && ./glimmerfall --bench --frames "$frames" --size "$size" "$@") 2>&1 |
        awk -v r="$round" -v w="$who" -v f="$frame" '
            /^[a-z]+ +[0-9.]+ +[0-9.]+$/ { if ($1 == "frame") print r, w, f, $2; else if (f == "default") print r, w, $1, $2 }
            /^fps:/ { ok = 1 }
            END { if (!ok) exit 1 }' >>"$results" || {
        echo "round $round: build $who's --bench ($frame frame) printed no figures" >&2
        exit 1
    }
}

builds=("$@")
for ((r = 1; r <= rounds; ++r)); do
    if [ -n "$peer" ]; then
        "$peer" --backends llvmpipe --configs bloom,bloom-ssaa4 --runs 1 --no-probes 2>/dev/null |
            awk -v r="$r" '$1 == "llvmpipe/bloom:" { print r, "peer", "bloom", $2 }
                           $1 == "llvmpipe/bloom-ssaa4:" { print r, "peer", "ssaa", $2 }' >>"$results"
    fi
    for ((k = 0; k < ${#builds[@]}; ++k)); do
        who=$(((k + r - 1) % ${#builds[@]} + 1))
        bench "$r" "$who" default
        bench "$r" "$who" light --glare "Natural Bloom" --multisample 1 --dof 0
    done
    echo "round $r of $rounds done" >&2
done

awk -v n="${#builds[@]}" -v names="$*" '
    # The numbers of a space-separated list into a, in ascending order; returns how many.
    function sorted(list, a,    m, i, j, t) {
        m = split(list, a, " ")
        for (i = 2; i <= m; ++i) for (j = i; j > 1 && a[j - 1] + 0 > a[j] + 0; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
        return m
    }
    function median(list,    a, m) {
        m = sorted(list, a)
        return m == 0 ? "-" : (m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2)
    }
    function spread(list,    a, m) {
        m = sorted(list, a)
        return sprintf("%.2f to %.2f", a[1], a[m])
    }
    { ms[$1, $2, $3] = $4; if ($2 != "peer" && !(($3) in seen)) { seen[$3] = 1; what[++nwhat] = $3 } if ($1 > last) last = $1 }
    END {
        split(names, build, " ")
        printf "%-6s %-10s", "round", "peer bloom"
        printf " %-10s", "peer ssaa"
        for (b = 1; b <= n; ++b) printf "  %-8s %-8s", "b" b " light", "b" b " default"
        print ""
        for (r = 1; r <= last; ++r) {
            peered = ((r, "peer", "ssaa") in ms) && ((r, "peer", "bloom") in ms)
            printf "%-6s %-10s %-10s", r, peered ? ms[r, "peer", "bloom"] : "-", peered ? ms[r, "peer", "ssaa"] : "-"
            for (b = 1; b <= n; ++b) {
                printf "  %-8s %-8s", ms[r, b, "light"], ms[r, b, "default"]
                if (peered) {
                    light[b] = light[b] " " ms[r, b, "light"] / ms[r, "peer", "bloom"]
                    dflt[b] = dflt[b] " " ms[r, b, "default"] / ms[r, "peer", "ssaa"]
                }
                for (i = 1; i <= nwhat; ++i)
                    if (b > 1 && ms[r, 1, what[i]] > 0) ratio[b, what[i]] = ratio[b, what[i]] " " ms[r, b, what[i]] / ms[r, 1, what[i]]
            }
            print ""
        }
        print ""
        for (b = 1; b <= n; ++b) {
            printf "b%d = %s\n", b, build[b]
            if (light[b] != "") {
                printf "  light frame / peer bloom frame: %.3f;  default frame / peer bloom + SSAA frame: %.3f (medians of the rounds)\n", median(light[b]), median(dflt[b])
                printf "  per-round ratios, lowest to highest: light %s, default %s\n", spread(light[b]), spread(dflt[b])
            }
            if (b > 1) {
                printf "  against b1, per-round ratios, medians:"
                for (i = 1; i <= nwhat; ++i) if ((b, what[i]) in ratio) printf " %s %.3f", what[i], median(ratio[b, what[i]])
                print ""
            }
        }
    }' "$results"
