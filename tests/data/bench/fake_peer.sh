#!/usr/bin/env bash
# Stands in for the three.js peer's run.sh in the test of bench/peer_compare.sh: its two result
# lines, in the peer's format, with fixed figures.
echo "# context line"
echo "llvmpipe/bloom: 40.00 45.00 llvmpipe"
echo "llvmpipe/bloom-ssaa4: 80.00 90.00 llvmpipe"
