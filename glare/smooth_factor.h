// SmoothFactor: the rate of a value that eases toward its target, independent of the frame rate.
//
// What it is for: every smoothed control (exposure, glare level, focus, aperture, material
// blend, overlay fade, the glare renderer's afterimage) states its speed as the fraction a of the
// remaining distance covered in one tenth of a second; a step of t seconds then covers
// SmoothFactor(a, t) = 1 - (1 - a)^(10 t), so n steps of t/n cover what one step of t does.
// What it is not: the smoothing itself; callers apply v += SmoothFactor(a, t) * (target - v).
#pragma once

float SmoothFactor(float a, float t);
