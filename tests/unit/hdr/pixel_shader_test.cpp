/*
 * Checks the life of a pixel shader object and of a table-driven set of them, against a fake
 * device that records calls and counts live objects. The object keeps its program apart from the
 * device shader made from it: the shader exists only while a device is held, and the program
 * outlives it so the shader can be made again. Whichever of program and device arrives second
 * triggers the creation. Set functions apply the same steps to each member through an array of
 * entries.
 */
#include "hdr/pixel_shader.h"

#include <gtest/gtest.h>

#include <string>

#include "hdr/pixel_shader_set.h"
#include "hdr/resource_registry.h"
#include "tests/support/fake_device.h"
#include "tests/support/registry_guard.h"

namespace {
const char kCopy[] = "void main() { oC0 = texture(s0, t0.xy); }";
const char kRed[] = "void main() { oC0 = vec4(1.0, 0.0, 0.0, 1.0); }";

class PixelShader : public RegistryTest {};

TEST_F(PixelShader, SetFunctionCreatesAtOnceOnlyWhenADeviceIsHeld) {
    FakeDevice device;
    CPixelShader held("held"), later("later");
    held.InitDeviceObjects(&device);
    // The size excludes the terminating null of the array, so the recorded source equals the plain
    // string.
    ASSERT_EQ(held.SetFunction(kCopy, sizeof kCopy - 1), S_OK);
    EXPECT_NE(held.GetPixelShader(), nullptr);
    EXPECT_EQ(device.pixelShaderSources, std::vector<std::string>{kCopy});

    ASSERT_EQ(later.SetFunction(kRed, sizeof kRed - 1), S_OK);
    EXPECT_EQ(later.GetPixelShader(), nullptr);
    // Still one call: without a device the second program is only stored, and InitDeviceObjects
    // below compiles it.
    EXPECT_EQ(device.CallCount("CreatePixelShader"), 1);
    ASSERT_EQ(later.InitDeviceObjects(&device), S_OK);
    EXPECT_NE(later.GetPixelShader(), nullptr);
    EXPECT_EQ(device.pixelShaderSources.back(), kRed);
}

TEST_F(PixelShader, TheProgramIsAPrivateCopyOfTheGivenSize) {
    FakeDevice device;
    char source[] = "void main() {}TRAILING";
    CPixelShader shader;
    // 14 is the length of "void main() {}", so the trailing text must be cut off. The source is
    // then changed before the device arrives, which shows that the program was copied and not
    // merely pointed to.
    shader.SetFunction(source, 14);
    source[0] = 'X';
    shader.InitDeviceObjects(&device);
    EXPECT_EQ(device.pixelShaderSources, std::vector<std::string>{"void main() {}"});
    shader.DeleteDeviceObjects();
}

TEST_F(PixelShader, SecondSetFunctionUnbindsAndReleasesTheFirstShader) {
    FakeDevice device;
    CPixelShader shader("twice");
    shader.InitDeviceObjects(&device);
    shader.SetFunction(kCopy, sizeof kCopy - 1);
    IDirect3DPixelShader9* pFirst = shader.GetPixelShader();
    shader.SetShader();
    ASSERT_EQ(device.pBoundPixelShader, pFirst);

    ASSERT_EQ(shader.SetFunction(kRed, sizeof kRed - 1), S_OK);
    // The replaced shader was bound, so it has to be unbound as well as released; otherwise the
    // device would go on referring to it.
    EXPECT_EQ(device.pBoundPixelShader, nullptr);
    EXPECT_EQ(device.nLiveObjects, 1);  // only the new shader
    EXPECT_EQ(device.pixelShaderSources.back(), kRed);
    // Replacing the program must leave the object attached to its device and registered just once.
    EXPECT_EQ(shader.GetDevice(), &device);
    EXPECT_EQ(D3DResourceManage::GetRegisteredCount(), 1);
}

TEST_F(PixelShader, DeleteLeavesNoShaderBoundAndKeepsTheProgram) {
    FakeDevice device;
    CPixelShader shader;
    shader.SetFunction(kCopy, sizeof kCopy - 1);
    shader.InitDeviceObjects(&device);
    shader.SetShader();
    ASSERT_NE(device.pBoundPixelShader, nullptr);
    // Deleting the device objects drops the shader but not the program, so a later
    // InitDeviceObjects can compile it a second time. ReleaseAll, further down, gives up the
    // program too.
    ASSERT_EQ(shader.DeleteDeviceObjects(), S_OK);
    EXPECT_EQ(device.pBoundPixelShader, nullptr);
    EXPECT_EQ(device.nLiveObjects, 0);
    EXPECT_TRUE(shader.HasFunction());
    shader.InitDeviceObjects(&device);  // made again from the kept program
    EXPECT_EQ(device.CallCount("CreatePixelShader"), 2);
    EXPECT_EQ(shader.ReleaseAll(), S_OK);
    EXPECT_FALSE(shader.HasFunction());
    EXPECT_EQ(device.nLiveObjects, 0);
}

TEST_F(PixelShader, ResetLeavesTheShaderAlone) {
    FakeDevice device;
    CPixelShader shader;
    shader.SetFunction(kCopy, sizeof kCopy - 1);
    shader.InitDeviceObjects(&device);
    IDirect3DPixelShader9* pShader = shader.GetPixelShader();
    // Direct3D 9 shaders survive a device reset, so invalidating and restoring keep the same
    // pointer and make no binding calls.
    EXPECT_EQ(shader.InvalidateDeviceObjects(), S_OK);
    EXPECT_EQ(shader.RestoreDeviceObjects(), S_OK);
    EXPECT_EQ(shader.GetPixelShader(), pShader);
    EXPECT_EQ(device.CallCount("SetPixelShader"), 0);
}

TEST_F(PixelShader, SetShaderWithoutProgramBindsNoneAndWithoutDeviceFails) {
    FakeDevice device;
    CPixelShader shader;
    // With no device held, both binding and restoring fail. Once a device is held, a missing
    // program is not an error: SetShader succeeds and binds null.
    EXPECT_EQ(shader.SetShader(), E_FAIL);
    EXPECT_EQ(shader.RestoreDeviceObjects(), E_FAIL);
    shader.InitDeviceObjects(&device);
    // The cast pointer is only a non-null marker and not a real shader. It shows that SetShader
    // replaces an existing binding with null.
    device.pBoundPixelShader = reinterpret_cast<IDirect3DPixelShader9*>(&device);  // something else bound
    EXPECT_EQ(shader.SetShader(), D3D_OK);
    EXPECT_EQ(device.pBoundPixelShader, nullptr);
    EXPECT_EQ(device.CallCount("CreatePixelShader"), 0);
}

TEST_F(PixelShader, ShaderCreationFailureIsReturned) {
    FakeDevice device;
    device.hrCreatePixelShader = D3DERR_INVALIDCALL;
    CPixelShader shader;
    shader.SetFunction(kCopy, sizeof kCopy - 1);
    // The device's own error code must come back unchanged, with no shader left behind.
    EXPECT_EQ(shader.InitDeviceObjects(&device), D3DERR_INVALIDCALL);
    EXPECT_EQ(shader.GetPixelShader(), nullptr);
    shader.DeleteDeviceObjects();
}

TEST_F(PixelShader, DeletingAHeldShaderUnbindsItAndLeavesTheRegistry) {
    FakeDevice device;
    auto* pShader = new CPixelShader("gone");
    pShader->SetFunction(kCopy, sizeof kCopy - 1);
    pShader->InitDeviceObjects(&device);
    pShader->SetShader();
    // No DeleteDeviceObjects call comes first, so the destructor itself has to unbind and release
    // the shader.
    delete pShader;
    EXPECT_EQ(device.pBoundPixelShader, nullptr);
    EXPECT_EQ(device.nLiveObjects, 0);
    EXPECT_TRUE(Texts().empty());
}

// ---- shader sets ----

struct TestSet {
    CPixelShader* pCopy = nullptr;
    CPixelShader* apEncode[2] = {};
    CPixelShader* pNone = nullptr;
};

class PixelShaderSet : public RegistryTest {
protected:
    TestSet set;
    // Each entry holds the address of a shader pointer, through which the build stores the new
    // object, together with its name and program. The third entry has no name and the fourth no
    // program, both of which are allowed.
    const PixelShaderSetEntry entries[4] = {
        {&set.pCopy, "TestSet::m_pCopy", kCopy},
        {&set.apEncode[0], "TestSet::m_apEncode[0]", kRed},
        {&set.apEncode[1], nullptr, kCopy},
        {&set.pNone, "TestSet::m_pNone", nullptr},
    };
    static constexpr size_t kCount = 4;
};

TEST_F(PixelShaderSet, BuildsEveryMemberWithItsNameAndProgramThenFollowsTheLifecycle) {
    FakeDevice device;
    ASSERT_EQ(BuildPixelShaderSet(entries, kCount), S_OK);
    EXPECT_EQ(set.pCopy->GetName(), "CPixelShader TestSet::m_pCopy");
    EXPECT_EQ(set.apEncode[1]->GetName(), "CPixelShader");
    EXPECT_TRUE(set.apEncode[0]->HasFunction());
    EXPECT_FALSE(set.pNone->HasFunction());

    ASSERT_EQ(InitPixelShaderSet(entries, kCount, &device), S_OK);
    // Three sources for four members, in entry order: the last member has no program, so nothing
    // is compiled for it, though it is still registered below.
    EXPECT_EQ(device.pixelShaderSources, (std::vector<std::string>{kCopy, kRed, kCopy}));
    EXPECT_EQ(D3DResourceManage::GetRegisteredCount(), 4);
    EXPECT_EQ(ForwardPixelShaderSet(entries, kCount, &CPixelShader::RestoreDeviceObjects), S_OK);
    EXPECT_EQ(ForwardPixelShaderSet(entries, kCount, &CPixelShader::InvalidateDeviceObjects), S_OK);
    EXPECT_EQ(ForwardPixelShaderSet(entries, kCount, &CPixelShader::DeleteDeviceObjects), S_OK);
    EXPECT_EQ(device.nLiveObjects, 0);
    // Deleting the device objects also ended the hold on the device, so restoring fails as it does
    // for a shader that never had one.
    EXPECT_EQ(ForwardPixelShaderSet(entries, kCount, &CPixelShader::RestoreDeviceObjects), E_FAIL);

    DeletePixelShaderSet(entries, kCount);
    EXPECT_EQ(set.pCopy, nullptr);
    EXPECT_EQ(set.pNone, nullptr);
}

TEST_F(PixelShaderSet, FirstFailingProgramStopsTheBuildingAndKeepsWhatWasBuilt) {
    FakeDevice device;
    device.hrCreatePixelShader = D3DERR_INVALIDCALL;
    // The second member already holds a device, so its program is compiled at once and fails.
    set.apEncode[0] = new CPixelShader("TestSet::m_apEncode[0]");
    // The build must keep this existing object instead of making a new one, since its device is
    // what causes the failure.
    set.apEncode[0]->InitDeviceObjects(&device);
    EXPECT_EQ(BuildPixelShaderSet(entries, kCount), D3DERR_INVALIDCALL);
    // Programs are assigned in entry order: the first was set before the failure, and the third
    // was never reached.
    EXPECT_TRUE(set.pCopy->HasFunction());
    ASSERT_NE(set.apEncode[1], nullptr);  // every member was constructed first
    EXPECT_FALSE(set.apEncode[1]->HasFunction());
    // A partly built set must still be deletable, with its pointers back to null.
    DeletePixelShaderSet(entries, kCount);
    EXPECT_EQ(set.apEncode[0], nullptr);
}
}  // namespace
