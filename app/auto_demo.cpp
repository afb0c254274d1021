#include "app/auto_demo.h"

#include <algorithm>
#include <cmath>

namespace {
// Radians of sweep phase per second: a full sweep, behind and in front, in about 30 s.
constexpr float kSweepSpeed = 0.420624f;
constexpr float kTwoPi = 6.2831853f;
constexpr float kFourPi = 12.566371f;
// The nearest the focus comes, as a fraction of the camera distance.
constexpr float kNearestFocus = 0.2f;
// After a light-environment change the other changes wait at least this long.
constexpr double kGlareAfterLightEnv = 14.0, kGlareHoldBack = 5.0;
constexpr double kMaterialAfterLightEnv = 8.5, kMaterialHoldBack = 2.5;
}  // namespace

void RunAutoDemoTimers(bool bAutoDemo, double fLastMessageTime, AUTODEMOTIMES* pTimes, IAutoDemoHost* pHost) {
    double fNow = pHost->GetAbsoluteTime();
    if (!bAutoDemo) {
        if (fNow - fLastMessageTime > AUTODEMO_IDLE_RESTART) pHost->StartAutoDemo();
        // Nothing else changes by itself while somebody uses the program.
        return;
    }
    if (fNow - pTimes->fLightEnv > AUTODEMO_LIGHTENV_PERIOD) {
        pHost->NextAutoDemoLightEnvironment();
        // Loading takes a while; the changes are timed from when it is done.
        fNow = pHost->GetAbsoluteTime();
        pTimes->fLightEnv = fNow;
        if (fNow - pTimes->fGlareType > kGlareAfterLightEnv) pTimes->fGlareType = fNow - kGlareHoldBack;
        if (fNow - pTimes->fMaterial > kMaterialAfterLightEnv) pTimes->fMaterial = fNow - kMaterialHoldBack;
    }
    if (fNow - pTimes->fGlareType > AUTODEMO_GLARE_PERIOD) {
        pHost->NextAutoDemoGlareType();
        pTimes->fGlareType = fNow;
    }
    if (fNow - pTimes->fMaterial > AUTODEMO_MATERIAL_PERIOD) {
        pHost->NextAutoDemoMaterial();
        pTimes->fMaterial = fNow;
    }
}

float SweepAutoDemoFocus(float* pfPhase, float fStep, float fDistance, float fDepth) {
    float fPhase = *pfPhase + fStep * kSweepSpeed;
    if (fPhase >= kFourPi) fPhase -= kFourPi;
    *pfPhase = fPhase;
    const float f = 0.5f - 0.5f * std::cos(fPhase);
    if (fPhase < kTwoPi) return f * std::log2((fDistance + fDepth) / fDistance);
    return f * std::log2(std::max((fDistance - fDepth) / fDistance, kNearestFocus));
}
