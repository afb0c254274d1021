/*
 * Eases exposure, glare level, focus and aperture toward their targets by a fraction of the
 * remaining gap per call, and turns the results from stops into linear scales with powers of two.
 * The adjust operations touch only targets and the automatic flag, so a key press shows once the
 * next smoothing step runs. UpdateExposure depends on the scale its previous call left behind, and
 * UpdateLens on the focus and aperture as last smoothed.
 */
#include "glare/exposure_lens.h"

#include <algorithm>
#include <cmath>

#include "glare/smooth_factor.h"

namespace {
// Scene luminance the automatic exposure aims for, in the meter's units.
constexpr float kKeyLuminance = 0.015f;
// Keeps the logarithm away from zero on a black frame.
constexpr float kLuminanceFloor = 1.0f / 8192.0f;
constexpr float kLumSampleInterval = 0.1f;
constexpr float kLumHistoryDecay = 0.6f;

float Smooth(float fValue, float fTarget, float fFactor) { return fValue + fFactor * (fTarget - fValue); }

// Delta 0 resets the target to 0; any other delta moves it within [-fRange, fRange].
void AdjustTarget(float* pfTarget, float fDelta, float fRange) {
    *pfTarget = fDelta == 0.0f ? 0.0f : std::clamp(*pfTarget + fDelta, -fRange, fRange);
}
}  // namespace

float LimitStep(float fOld, float fNew, float fLimit) {
    if (std::fabs(fNew - fOld) > fLimit) return fOld + (fNew > fOld ? fLimit : -fLimit);
    return fNew;
}

// The cap means a very long frame still closes at most half of the gap.
float MaterialBlendFactor(float fFrameStep) { return std::min(SmoothFactor(0.4f, fFrameStep), 0.5f); }

float SmoothInfoAlpha(float fAlpha, float fTarget, float fFrameStep) {
    const float fNew = Smooth(fAlpha, fTarget, std::min(SmoothFactor(0.8f, fFrameStep), 0.5f));
    // Smoothing by a fraction only creeps up on its target; the snap ends that, so with target 1 a
    // value of 0.995 becomes exactly 1.
    return std::fabs(fTarget - fNew) < 0.01f ? fTarget : fNew;
}

CExposureLens::CExposureLens()
    : m_fExposure(MIN_EXPOSURE),
      m_fExposureTarget(0.0f),
      m_fExposureScale(std::exp2(MIN_EXPOSURE)),
      m_bAutoExposure(true),
      m_nLumHistoryPos(0),
      m_fAverageLum(0.1f),
      m_fGlareLevel(0.0f),
      m_fGlareLevelTarget(0.0f),
      m_fGlareScale(1.0f),
      m_fFocus(OUT_OF_FOCUS),
      m_fFocusTarget(0.0f),
      m_fFocusScale(1.0f),
      m_fFocalDistance(1.0f),
      m_fAperture(0.0f),
      m_fApertureTarget(0.0f),
      m_fBlurScale(1.0f),
      m_fLensParam(0.0f),
      m_fLumSampleTime(0.0f) {
    // A full ring of plausible values lets the first averages be taken before ten real samples
    // exist, and keeps the logarithm of the average finite.
    std::fill(m_afLumHistory, m_afLumHistory + LUM_HISTORY, 0.1f);
}

void CExposureLens::UpdateExposure(float fTime, float fCenterLuminance, float fFrameStep) {
    // Sampling by time instead of by frame makes the ten slots span about a second or more,
    // whatever the frame rate.
    if (fTime - m_fLumSampleTime > kLumSampleInterval) {
        m_fLumSampleTime = fTime;
        // Divided by the exposure it was rendered with, the sample describes the scene alone.
        m_afLumHistory[m_nLumHistoryPos] = (fCenterLuminance + kLuminanceFloor) / m_fExposureScale;
        m_nLumHistoryPos = (m_nLumHistoryPos + 1) % LUM_HISTORY;
    }
    // From the oldest sample (weight 1) to the newest (weight 0.6^9): the eye adapts late.
    float fSum = 0.0f, fWeights = 0.0f, fWeight = 1.0f;
    for (int k = 0; k < LUM_HISTORY; ++k) {
        fSum += fWeight * m_afLumHistory[(m_nLumHistoryPos + k) % LUM_HISTORY];
        fWeights += fWeight;
        fWeight *= kLumHistoryDecay;
    }
    // The weights sum to about 2.48, so a constant history averages to itself and the oldest
    // sample alone counts for about 40 percent.
    m_fAverageLum = fSum / fWeights;

    float fFactor, fLimit;
    if (m_bAutoExposure) {
        // An average of 0.12 gives -3 stops; 0.00375 gives +2, which the dark-scene branch below
        // cuts to 0.8.
        m_fExposureTarget = std::log2(kKeyLuminance / m_fAverageLum);
        // The power makes the smoothing independent of the frame rate: with a steady target, 5
        // percent of the gap is left after one second, however many frames it took.
        fFactor = 1.0f - std::pow(0.05f, fFrameStep);
        fLimit = 2500.0f * fFrameStep;
        // Dark scenes are brightened only part of the way, and slowly.
        if (m_fExposureTarget > 0.0f) {
            m_fExposureTarget *= 0.4f;
            fLimit /= 16.0f;
        }
    } else {
        fFactor = 1.0f - std::pow(0.01f, fFrameStep);
        fLimit = 4000.0f * fFrameStep;
    }
    // The automatic target is not clamped itself, so the range is enforced here. The step limit
    // may follow, since it only pulls the result back toward the old exposure, which is in range
    // already.
    float e = std::clamp(Smooth(m_fExposure, m_fExposureTarget, fFactor), MIN_EXPOSURE, MAX_EXPOSURE);
    e = LimitStep(m_fExposure, e, fLimit);
    m_fExposure = e;
    m_fExposureScale = std::exp2(e);
}

void CExposureLens::UpdateLens(float fDistance, float fFov, float fZoom, float fModelScale) {
    m_fFocusScale = std::exp2(m_fFocus);
    m_fFocalDistance = m_fFocusScale * fDistance;
    // Zoom scales the tangent of the half angle, not the angle: 90 degrees at zoom 0.5 becomes
    // about 53. The distance must be above 0 for the logarithm on the next line.
    const float fVFov = 2.0f * std::atan(std::tan(fFov / 2.0f) * fZoom);
    m_fLensParam = fVFov + 0.25f * std::log2(m_fFocalDistance);
    m_fBlurScale = 0.004f * std::exp2(m_fAperture) / (std::tan(fVFov / 2.0f) * fModelScale);
}

void CExposureLens::SmoothGlareLevel(float fFrameStep) {
    m_fGlareLevel = Smooth(m_fGlareLevel, m_fGlareLevelTarget, SmoothFactor(0.25f, fFrameStep));
    m_fGlareScale = std::exp2(m_fGlareLevel);
}

void CExposureLens::SmoothFocus(float fFrameStep) {
    const float fNew = Smooth(m_fFocus, m_fFocusTarget, 1.0f - std::pow(0.01f, fFrameStep));
    // At most 2 stops per second, so going from OUT_OF_FOCUS (-5) to 0 takes at least 2.5 seconds.
    m_fFocus = LimitStep(m_fFocus, fNew, 2.0f * fFrameStep);
}

void CExposureLens::SmoothAperture(float fFrameStep) {
    const float fNew = Smooth(m_fAperture, m_fApertureTarget, 1.0f - std::pow(0.01f, fFrameStep));
    m_fAperture = LimitStep(m_fAperture, fNew, 3.0f * fFrameStep);
}

void CExposureLens::AdjustExposure(float fDelta) {
    if (fDelta == 0.0f) {
        // The target can stay as it is, because the next UpdateExposure overwrites it in automatic
        // mode.
        m_bAutoExposure = true;
        return;
    }
    m_bAutoExposure = false;
    // The first step out of automatic mode starts from the last automatic target, not from the
    // current exposure as ToggleAutoExposure does.
    m_fExposureTarget = std::clamp(m_fExposureTarget + fDelta, MIN_EXPOSURE, MAX_EXPOSURE);
}

void CExposureLens::AdjustGlareLevel(float fDelta) { AdjustTarget(&m_fGlareLevelTarget, fDelta, MAX_GLARE_LEVEL); }
void CExposureLens::AdjustFocus(float fDelta) { AdjustTarget(&m_fFocusTarget, fDelta, MAX_FOCUS); }
void CExposureLens::AdjustAperture(float fDelta) { AdjustTarget(&m_fApertureTarget, fDelta, MAX_APERTURE); }

void CExposureLens::ToggleAutoExposure() {
    m_bAutoExposure = !m_bAutoExposure;
    if (!m_bAutoExposure) m_fExposureTarget = m_fExposure;
}
