// IGlareStepObserver: told when each step of CRenderGlare::Render has submitted its passes.
//
// What it is for: timing the glare renderer's steps from above (the frame benchmark) without the
// renderer knowing who listens; CRenderGlare::SetStepObserver connects one, null by default.
// What it is not: an owner of anything, nor a way to change the frame; it is called on the
// rendering thread, in step order, after the step's device calls have returned (also after a
// step that failed; a failed PrepareSources ends the frame's glare, so no later step follows).
#pragma once

class IGlareStepObserver {
public:
    // The steps of CRenderGlare::Render, in their order.
    enum {
        GLARESTEP_PREPARE_SOURCES,
        GLARESTEP_BLOOM,
        GLARESTEP_GHOSTS,
        GLARESTEP_STARS,
        GLARESTEP_AFTERIMAGE,
        GLARESTEP_COMPOSE,
        GLARESTEP_COUNT
    };

    virtual void OnGlareStep(int nStep) = 0;

protected:
    ~IGlareStepObserver() = default;
};
