// CTexUtil::DepthOfField refuses every type, "Disable" included, while no device is held.
#include <gtest/gtest.h>

#include "hdr/render_tex_set.h"
#include "hdr/tex_util.h"

TEST(DepthOfFieldWithoutDevice, FailsForEveryType) {
    CTexUtil texUtil;
    CRenderTexSet set;
    for (UINT nType : {0u, 2u, 3u, 4u, 5u, 6u})
        EXPECT_EQ(texUtil.DepthOfField(nType, &set, 0, 0, 1, 2, 4.0f / 3.0f, 0.01f, 0.0f, true), E_FAIL) << nType;
}
