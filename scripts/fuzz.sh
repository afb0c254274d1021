#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/, clang) and runs each for a bounded time, a few at a time.
# Fails on any finding; the input that caused it is kept in build-fuzz/artifacts/.
# GF_FUZZ_SECONDS sets the time per target (default 30); arguments name targets to run (default all).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
GF_FUZZ_BUILD=${GF_FUZZ_BUILD:-$GF_ROOT/build-fuzz}
GF_FUZZ_SECONDS=${GF_FUZZ_SECONDS:-30}
testdata=$GF_ROOT/../shared/testdata

# Seeds of each target: folders in the repository and third-party files (skipped when absent).
# The picture readers get small seeds of their own (fuzz/corpus/), so that each run is quick.
declare -A seeds=(
    [dds_reader_fuzz]="$testdata/dds"
    [effect_parser_fuzz]="$GF_ROOT/media/effect $GF_ROOT/tests/data/effect"
    [exr_picture_fuzz]="$GF_ROOT/fuzz/corpus/exr"
    [glyph_table_fuzz]="$GF_ROOT/fuzz/corpus/ftc"
    [lem_tokenizer_fuzz]="$GF_ROOT/fuzz/corpus/lem"
    [pfm_reader_fuzz]="$GF_ROOT/fuzz/corpus/pfm"
    [picture_reader_fuzz]="$GF_ROOT/fuzz/corpus/picture"
    [pvi_reader_fuzz]="$GF_ROOT/fuzz/corpus/pvi"
    [radiance_reader_fuzz]="$GF_ROOT/fuzz/corpus/radiance"
)
# Largest input per target: what its seeds and the structures they exercise need (the
# decoders' time grows with the picture, so the picture readers stay small).
declare -A max_len=(
    [exr_picture_fuzz]=4096
    [picture_reader_fuzz]=4096
    [radiance_reader_fuzz]=4096
)

# Time per target where the default is too short: the OpenEXR library spends milliseconds on each
# header, so its target needs nine times as long for 10^5 executions.
declare -A seconds=(
    [exr_picture_fuzz]=$((GF_FUZZ_SECONDS * 9))
)

if [ ! -f "$GF_FUZZ_BUILD/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$GF_ROOT/fuzz" -B "$GF_FUZZ_BUILD" -G Ninja
fi
cmake --build "$GF_FUZZ_BUILD" --parallel "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in "$GF_ROOT"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

logs=$GF_FUZZ_BUILD/logs
mkdir -p "$logs" "$GF_FUZZ_BUILD/artifacts"
run_target() {
    local name=$1 dirs=() d rc=0
    for d in ${seeds[$name]:-}; do [ -d "$d" ] && dirs+=("$d"); done
    mkdir -p "$GF_FUZZ_BUILD/corpus/$name"  # new inputs go here; the seed folders are only read
    "$GF_FUZZ_BUILD/$name" -max_total_time="${seconds[$name]:-$GF_FUZZ_SECONDS}" -print_final_stats=1 -max_len="${max_len[$name]:-262144}" \
        -artifact_prefix="$GF_FUZZ_BUILD/artifacts/$name-" "$GF_FUZZ_BUILD/corpus/$name" "${dirs[@]}" \
        > "$logs/$name.log" 2>&1 || rc=$?
    echo $rc > "$logs/$name.rc"
}

for name in "${targets[@]}"; do
    [ -x "$GF_FUZZ_BUILD/$name" ] || { echo "no fuzz target $name"; exit 1; }
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
    run_target "$name" &
done
wait

failed=0
for name in "${targets[@]}"; do
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$logs/$name.log")
    if [ "$(cat "$logs/$name.rc")" = 0 ]; then
        echo "fuzz $name: ok, ${runs:-?} runs, ${rate:-?} per second"
    else
        echo "fuzz $name: FAILED (log below; input kept in $GF_FUZZ_BUILD/artifacts/)"
        tail -n 60 "$logs/$name.log"
        failed=1
    fi
done
exit $failed
