// CExposureLens: exposure, glare level, focus and aperture of the virtual camera, and the lens
// values the image passes consume.
//
// What it is for: values that never jump. Each has a target (set by the adjust operations, the
// automatic exposure or the demonstration's focus sweep) and moves toward it a little every
// frame. The automatic exposure keeps a ring of measured scene luminances and aims for a fixed
// key value. From focus, aperture, the camera and the model size come the exposure scale, glare
// scale, focal distance, lens parameter and blur scale.
// What it is not: the key handling or the menu (the application maps keys and commands onto the
// adjust operations), nor the luminance measurement (the meter's read-back is passed in).
// How it is used: the application owns one (the glare tool drives one alike for pictures). FrameMove ends with UpdateExposure(time, measured
// luminance, frame step) then UpdateLens(camera values, model scale); UpdateFrameControls calls
// SmoothGlareLevel, SmoothFocus and SmoothAperture (with MaterialBlendFactor and SmoothInfoAlpha
// for the material blend and the overlay) in that order, between its key steps.
#pragma once

class CExposureLens {
public:
    static constexpr int LUM_HISTORY = 10;
    static constexpr float MIN_EXPOSURE = -8.0f, MAX_EXPOSURE = 4.0f;
    static constexpr float MAX_GLARE_LEVEL = 4.0f, MAX_FOCUS = 4.0f, MAX_APERTURE = 3.0f;
    // The focus a freshly loaded environment starts from: the focal plane at 1/32 of the distance.
    static constexpr float OUT_OF_FOCUS = -5.0f;

    CExposureLens();

    // fTime: application time in seconds; fCenterLuminance: the meter's last read-back.
    void UpdateExposure(float fTime, float fCenterLuminance, float fFrameStep);
    // The camera's current distance, field of view at zoom 1 and zoom; the model's 1 / radius.
    void UpdateLens(float fDistance, float fFov, float fZoom, float fModelScale);

    void SmoothGlareLevel(float fFrameStep);
    void SmoothFocus(float fFrameStep);
    void SmoothAperture(float fFrameStep);

    // Delta 0 resets (the exposure: back to automatic, target kept); otherwise the target moves
    // by delta within its range (the exposure: and becomes manual).
    void AdjustExposure(float fDelta);
    void AdjustGlareLevel(float fDelta);
    void AdjustFocus(float fDelta);
    void AdjustAperture(float fDelta);
    // Switching to manual makes the current exposure the target, so nothing moves.
    void ToggleAutoExposure();

    float m_fExposure;  // stops
    float m_fExposureTarget;
    float m_fExposureScale;  // 2^m_fExposure
    bool m_bAutoExposure;
    float m_afLumHistory[LUM_HISTORY];  // a ring of exposure-independent luminances
    int m_nLumHistoryPos;               // the slot written next, the oldest sample
    float m_fAverageLum;
    float m_fGlareLevel, m_fGlareLevelTarget;  // stops
    float m_fGlareScale;                       // 2^m_fGlareLevel
    float m_fFocus, m_fFocusTarget;            // stops relative to the camera distance
    float m_fFocusScale;                       // 2^m_fFocus
    float m_fFocalDistance;                    // world units
    float m_fAperture, m_fApertureTarget;      // stops
    float m_fBlurScale;
    float m_fLensParam;
    float m_fLumSampleTime;  // application time of the last luminance sample
};

// The step limit: v_new moved back to within fLimit of v_old.
float LimitStep(float fOld, float fNew, float fLimit);
// The material blend's factor for one frame: SmoothFactor(0.4, step), at most 0.5.
float MaterialBlendFactor(float fFrameStep);
// The overlay opacity one frame on; it snaps to the target once closer than 0.01.
float SmoothInfoAlpha(float fAlpha, float fTarget, float fFrameStep);
