// Fresnel reflectance of a dielectric, shared by the lookup texture of the texture utilities and
// the scene's material set-up.
//
// What it is for: the unpolarised reflectance for the cosine u of the incidence angle and the
// relative refractive index n. What it is not: a conductor model or a polarised split.
// How it is used: Fresnel(1.0f, 1.6f) is ((n - 1) / (n + 1))^2.
#pragma once

// u is taken as |u|; 1 under total internal reflection (n < 1), 0 for n = 1.
float Fresnel(float u, float n);
