// Shared helper included by sample.fx.
float Half(float x) { return 0.5 * x; }
