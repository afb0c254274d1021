// The matrices of the scene draws: the decal coordinate transform and the sky.
//
// What it is for: the processor-side arithmetic behind SetModelMatrices and DrawSky
// (scene_shading.h), kept apart so that it can be checked without a device.
// What it is not: the camera (which makes the view) or the projection.
// How it is used: ComputeDecalTransform(t, s) for "m44_TexCoordTransform";
// ComputeSkyWorld(distance, radius) and ComputeSkyView(view) for the sky sphere.
#pragma once

#include "platform/d3dx/d3dx9_math.h"

// Maps the model's object-space positions to decal coordinates: the bounding-sphere centre to
// (0.5, 0.5, 0.5), one model radius to 1.2 units (the decal repeats), turned so that the
// picture does not line up with the model's axes: translation(t) ×
// scaling(1.2 · scale) × yaw 30°, pitch 20°, roll 50° × translation(0.5, 0.5, 0.5).
D3DXMATRIX ComputeDecalTransform(const D3DXVECTOR3& vModelTranslation, float fModelScale);

// Uniform scaling of the sky sphere: 0.4 · max(1024 · distance, 2 · model radius), inside the
// far plane (1024 · distance) and never smaller than the model.
D3DXMATRIX ComputeSkyWorld(float fCameraDistance, float fModelRadius);
// The view with its translation row cleared: the sky stays centred on the eye.
D3DXMATRIX ComputeSkyView(const D3DXMATRIX& view);
