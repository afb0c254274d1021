/*
 * Drives device-bound resources through their life cycle and checks the static registry that
 * tracks them. InitDeviceObjects enters an object and its device, DeleteDeviceObjects takes them
 * out again, and Rebuild chains release, init and, when there is a device, restore. The static
 * device, its caps and the entry count are shared by all objects, so a test has to release what it
 * registered before it ends. Warnings arrive as text: the checks after Texts(true) expect the
 * collected text to be empty again, while plain Texts() only looks.
 */
#include "hdr/resource_manage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hdr/pixel_shader.h"
#include "hdr/resource_registry.h"
#include "tests/support/fake_device.h"
#include "tests/support/registry_guard.h"

namespace {
using TextList = std::vector<std::string>;

// Logs each slot it passes through, then runs the base step.
class CLoggedResource : public ID3DResourceManage {
public:
    // The log is borrowed, not owned. It has to outlive the object, because the destructor still
    // writes to it.
    CLoggedResource(std::vector<std::string>* pLog, const char* pszName = nullptr)
        : ID3DResourceManage(pszName), m_pLog(pLog) {}
    // The release has to start here. Once a base destructor runs, virtual calls no longer reach
    // this class, and the log would miss the Invalidate, Delete and FinalCleanup steps.
    ~CLoggedResource() override { ReleaseAll(); }
    HRESULT FinalCleanup() override {
        m_pLog->push_back("FinalCleanup");
        return ID3DResourceManage::FinalCleanup();
    }
    HRESULT InitDeviceObjects(IDirect3DDevice9* pd3dDevice) override {
        m_pLog->push_back("Init");
        // Failing before the base step means that nothing gets registered, which the rebuild test
        // relies on when it expects a count of 0.
        if (FAILED(hrInit)) return hrInit;
        return ID3DResourceManage::InitDeviceObjects(pd3dDevice);
    }
    HRESULT DeleteDeviceObjects() override {
        m_pLog->push_back("Delete");
        return ID3DResourceManage::DeleteDeviceObjects();
    }
    HRESULT RestoreDeviceObjects() override {
        m_pLog->push_back("Restore");
        return ID3DResourceManage::RestoreDeviceObjects();
    }
    HRESULT InvalidateDeviceObjects() override {
        m_pLog->push_back("Invalidate");
        return ID3DResourceManage::InvalidateDeviceObjects();
    }
    // Public so that a test can make a later init fail on an object that has already been
    // initialised.
    HRESULT hrInit = S_OK;

private:
    std::vector<std::string>* m_pLog;
};

class ResourceManage : public RegistryTest {};

TEST(ResourceDebugName, ClassNameBlankInstanceName) {
    struct Case {
        const char* instance;
        std::string expected;
    };
    // Null and an empty string both mean no instance name, and neither may leave a trailing blank
    // after the class name.
    const Case cases[] = {
        {nullptr, "ID3DResourceManage"},
        {"", "ID3DResourceManage"},
        {"CTexUtil::m_pWork", "ID3DResourceManage CTexUtil::m_pWork"},
    };
    for (const Case& c : cases) EXPECT_EQ(ID3DResourceManage(c.instance).GetName(), c.expected);
    // The most-derived class names the object.
    EXPECT_EQ(CPixelShader("CTexUtil::TEXSHADERSET::m_pT0cpRGBA").GetName(),
              "CPixelShader CTexUtil::TEXSHADERSET::m_pT0cpRGBA");
    EXPECT_EQ(ID3DShaderManage().GetName(), "ID3DShaderManage");
}

TEST_F(ResourceManage, InitTwiceRegistersOnceAndDeleteWithoutDeviceDoesNothing) {
    FakeDevice device;
    ID3DResourceManage a("a");
    EXPECT_EQ(a.DeleteDeviceObjects(), S_OK);  // holds nothing yet
    EXPECT_EQ(D3DResourceManage::GetStaticDevice(), nullptr);

    EXPECT_EQ(a.InitDeviceObjects(&device), S_OK);
    // Repeating the call with the same device must neither add a second entry nor query the caps
    // again, so both counts below stay at 1.
    EXPECT_EQ(a.InitDeviceObjects(&device), S_OK);
    EXPECT_EQ(D3DResourceManage::GetRegisteredCount(), 1);
    EXPECT_TRUE(a.IsRegistered());
    EXPECT_EQ(device.nGetDeviceCaps, 1);

    EXPECT_EQ(a.DeleteDeviceObjects(), S_OK);
    EXPECT_EQ(a.DeleteDeviceObjects(), S_OK);  // the second finds no device
    EXPECT_FALSE(a.IsRegistered());
    EXPECT_EQ(a.GetDevice(), nullptr);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ResourceManage, UnregisteringAllInAnyOrderEmptiesTheRegistryAndCapsAreRequeried) {
    // Indices into objects, which register as 0, 1, 2. The orders remove the oldest first, the
    // newest first and the middle one first, so an entry leaves from either end and from between
    // two others.
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}};
    for (const auto& order : orders) {
        // A new device in each round starts the caps query counter afresh.
        FakeDevice device;
        device.caps.TextureAddressCaps = D3DPTADDRESSCAPS_CLAMP;
        ID3DResourceManage objects[3] = {ID3DResourceManage("0"), ID3DResourceManage("1"), ID3DResourceManage("2")};
        for (auto& o : objects) o.InitDeviceObjects(&device);
        // Fatal on failure, since the next line dereferences the pointer.
        ASSERT_NE(D3DResourceManage::GetCaps(), nullptr);
        EXPECT_EQ(D3DResourceManage::GetCaps()->TextureAddressCaps, (DWORD)D3DPTADDRESSCAPS_CLAMP);
        for (int i : order) objects[i].DeleteDeviceObjects();
        EXPECT_EQ(D3DResourceManage::GetRegisteredCount(), 0);
        EXPECT_EQ(D3DResourceManage::GetStaticDevice(), nullptr);
        EXPECT_EQ(D3DResourceManage::GetCaps(), nullptr);

        // The caps change while the registry is empty. A stale copy would still show CLAMP after
        // the fourth object registers.
        device.caps.TextureAddressCaps = D3DPTADDRESSCAPS_BORDER;
        ID3DResourceManage fourth("3");
        fourth.InitDeviceObjects(&device);
        // One query served the first three objects together and one more serves the fourth: 1 + 1
        // = 2.
        EXPECT_EQ(device.nGetDeviceCaps, 2);
        EXPECT_EQ(D3DResourceManage::GetCaps()->TextureAddressCaps, (DWORD)D3DPTADDRESSCAPS_BORDER);
        fourth.DeleteDeviceObjects();
    }
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ResourceManage, SecondDeviceWarnsNamingTheObjectAndRestartsTheCounter) {
    FakeDevice first, second;
    ID3DResourceManage a("old"), b("CRenderTex::m_pTex");
    a.InitDeviceObjects(&first);
    // The static device is still &first here, so this call draws the warning, and the text names
    // b, the object being registered, rather than a.
    b.InitDeviceObjects(&second);
    EXPECT_EQ(Texts(true), (TextList{"WORN: D3DResourceManage::RegisterStaticDevice()\n"
                                     "\tDiffurent device is already registered.\n"
                                     "\tID3DResourceManage CRenderTex::m_pTex may not call DeleteDeviceObjects().\n"}));
    EXPECT_EQ(D3DResourceManage::GetStaticDevice(), &second);
    EXPECT_EQ(second.nGetDeviceCaps, 1);
    EXPECT_EQ(D3DResourceManage::GetRegisteredCount(), 2);  // the list keeps the earlier entry

    // Only b counts against the new device: releasing it forgets the device.
    b.DeleteDeviceObjects();
    EXPECT_EQ(D3DResourceManage::GetStaticDevice(), nullptr);
    EXPECT_EQ(D3DResourceManage::GetRegisteredCount(), 1);
    // The static device is already null at this point, yet the release of a must still remove its
    // entry without a warning.
    a.DeleteDeviceObjects();
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ResourceManage, DuplicateAndMissingEntriesAreReported) {
    FakeDevice device;
    ID3DResourceManage a("twice");
    a.InitDeviceObjects(&device);
    // Calling Register directly creates the duplicate that a repeated InitDeviceObjects avoids.
    // The warning does not stop the entry from being added, so the count becomes 2.
    D3DResourceManage::Register(&a, &device);
    EXPECT_EQ(Texts(true), TextList{"WORN: \"ID3DResourceManage twice\" is already registered.\n"});
    EXPECT_EQ(D3DResourceManage::GetRegisteredCount(), 2);
    // The result matches the entries left: 2 - 1 = 1 here, and 1 - 1 = 0 in the second half of the
    // test.
    EXPECT_EQ(D3DResourceManage::Unregister(&a), 1);
    a.DeleteDeviceObjects();
    EXPECT_TRUE(Texts().empty());

    a.InitDeviceObjects(&device);
    EXPECT_EQ(D3DResourceManage::Unregister(&a), 0);
    a.DeleteDeviceObjects();  // its entry is gone already
    EXPECT_EQ(Texts(), TextList{"WORN: \"ID3DResourceManage twice\" is not registered.\n"});
    EXPECT_EQ(D3DResourceManage::GetStaticDevice(), nullptr);
}

TEST_F(ResourceManage, LeakCheckListsCountThenNamesOldestFirst) {
    FakeDevice device;
    ID3DResourceManage a("first"), b("second");
    // An empty registry yields 0 and no text at all, not even the line with the count.
    EXPECT_EQ(D3DResourceManage::ReportUnregistered(), 0);
    EXPECT_TRUE(Texts().empty());
    a.InitDeviceObjects(&device);
    b.InitDeviceObjects(&device);
    EXPECT_EQ(D3DResourceManage::ReportUnregistered(), 2);
    EXPECT_EQ(Texts(true), (TextList{"WORN: 2 resource(s) are not unregistered.\n", "ID3DResourceManage first\n",
                                     "ID3DResourceManage second\n"}));
    b.DeleteDeviceObjects();
    a.DeleteDeviceObjects();
}

TEST_F(ResourceManage, DeletingARestoredObjectLeavesNoEntryAndNoWarning) {
    FakeDevice device;
    std::vector<std::string> log;
    // Held by pointer so that the test decides when the destructor runs. The log is declared first
    // and therefore outlives the object.
    auto object = std::make_unique<CLoggedResource>(&log, "restored");
    ASSERT_EQ(object->InitDeviceObjects(&device), S_OK);
    ASSERT_EQ(object->RestoreDeviceObjects(), S_OK);
    // Drops the Init and Restore entries, leaving only what destruction adds.
    log.clear();
    object.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"Invalidate", "Delete", "FinalCleanup"}));
    EXPECT_EQ(D3DResourceManage::GetRegisteredCount(), 0);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(ResourceManage, RebuildRunsTheLifecycleOnTheHeldOrGivenDevice) {
    FakeDevice device;
    std::vector<std::string> log;
    CLoggedResource object(&log);

    EXPECT_EQ(object.Rebuild(), S_OK);  // no device: only stored
    // Without a device the restore step is skipped, yet the result is still S_OK.
    EXPECT_EQ(log, (std::vector<std::string>{"Invalidate", "Delete", "Init"}));
    EXPECT_EQ(object.GetDevice(), nullptr);

    log.clear();
    EXPECT_EQ(object.Rebuild(&device), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{"Invalidate", "Delete", "Init", "Restore"}));
    EXPECT_EQ(object.GetDevice(), &device);

    log.clear();
    EXPECT_EQ(object.Rebuild(), S_OK);  // null: the device held before the release
    EXPECT_EQ(log, (std::vector<std::string>{"Invalidate", "Delete", "Init", "Restore"}));
    EXPECT_EQ(object.GetDevice(), &device);
    // The Delete step removed the old entry before Init added the new one, so rebuilding does not
    // pile up entries.
    EXPECT_EQ(D3DResourceManage::GetRegisteredCount(), 1);

    log.clear();
    object.hrInit = E_OUTOFMEMORY;
    // The init error is passed on and ends the sequence before Restore. Delete has already run by
    // then, so the object ends up unregistered.
    EXPECT_EQ(object.Rebuild(), E_OUTOFMEMORY);
    EXPECT_EQ(log, (std::vector<std::string>{"Invalidate", "Delete", "Init"}));
    EXPECT_EQ(D3DResourceManage::GetRegisteredCount(), 0);
}

TEST_F(ResourceManage, OperationsNeedingADeviceFailWithoutOne) {
    FakeDevice device;
    ID3DResourceManage a;
    EXPECT_EQ(a.RestoreDeviceObjects(), E_FAIL);
    EXPECT_EQ(a.InitDeviceObjects(nullptr), S_OK);  // null and none held: nothing to do
    a.InitDeviceObjects(&device);
    EXPECT_EQ(a.RestoreDeviceObjects(), S_OK);
    EXPECT_EQ(a.ReleaseAll(), S_OK);
    // ReleaseAll gave the device up, so restoring fails just as it did before the first init.
    EXPECT_EQ(a.RestoreDeviceObjects(), E_FAIL);
}
}  // namespace
