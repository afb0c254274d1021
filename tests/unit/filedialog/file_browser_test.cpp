/*
 * Drives the file browser over real folders in a scratch directory and checks what it lists,
 * selects and returns. The fixture builds a fresh tree for each test; a test opens a folder, acts
 * through calls such as MoveSelection, SetName, Activate, Submit and GoUp, then reads back the
 * directory, entries, selected index, name field and message. The expected indexes follow from the
 * sorted listing of that tree, so a new visible folder or matching file in SetUp shifts them. The
 * path functions are tested at the end on plain strings.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/ui/file_browser.h"
#include "tests/support/scratch_dir.h"

namespace {
const char kLightEnvFilter[] = "LightEnvMap Files(*.lem)|*.lem||";

// Marks folders with a trailing slash, so one comparison of vectors checks names, kinds and order
// together.
std::vector<std::string> Names(const CFileBrowser& browser) {
    std::vector<std::string> names;
    for (const FileBrowserEntry& entry : browser.Entries())
        names.push_back(entry.strName + (entry.bDirectory ? "/" : ""));
    return names;
}

// A folder of light environments with other files, hidden ones and folders among them.
class FileBrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each name has a part: extensions in mixed case, a pair equal but for case, a file the
        // filter rejects, "lem" with no dot, and a hidden file that would match. A.LEM and a.LEM
        // need a file system that tells case apart, or the second would overwrite the first.
        for (const char* name : {"b.lem", "A.LEM", "c.Lem", "a.LEM", "notes.txt", "lem", ".hidden.lem"})
            m_dir.Write(name, "x");
        // mkdir makes one level at a time, so adir must come before adir/deeper, and both loops'
        // folders before the files written into them below.
        for (const char* name : {"Zdir", "adir", ".git", "adir/deeper"}) ::mkdir(m_dir.File(name).c_str(), 0755);
        m_dir.Write("adir/inner.lem", "x");
        m_dir.Write(".git/config.lem", "x");
    }
    ScratchDir m_dir;
    // The second argument is the default extension that Submit adds to a typed name without one.
    CFileBrowser m_browser{CFileFilter(kLightEnvFilter), "lem"};
};

// The listing checked here gives the indexes used in later tests: 0 is the parent, 1 adir, 2 Zdir,
// 3 A.LEM, 4 a.LEM, 5 b.lem and 6 c.Lem. Sorting ignores case first, or Zdir would come before
// adir.
TEST_F(FileBrowserTest, ListsTheParentThenFoldersThenMatchingFilesSortedWithoutHiddenNames) {
    m_browser.Open(m_dir.Path(), "");
    EXPECT_EQ(m_browser.Directory(), m_dir.Path());
    // Equal names but for case keep a fixed order (capitals first).
    EXPECT_EQ(Names(m_browser),
              std::vector<std::string>({"../", "adir/", "Zdir/", "A.LEM", "a.LEM", "b.lem", "c.Lem"}));
    EXPECT_EQ(m_browser.Message(), "");

    ScratchDir meshes;
    // notes.xyz has an extension that starts with x but is not x, so it must stay out of the list.
    for (const char* name : {"ball.X", "sphere4.pvi", "notes.xyz", "Box.x"}) meshes.Write(name, "x");
    CFileBrowser models(CFileFilter("Mesh Files (*.x;*.pvi)|*.x;*.pvi||"), "");
    models.Open(meshes.Path(), "");
    EXPECT_EQ(Names(models), std::vector<std::string>({"../", "ball.X", "Box.x", "sphere4.pvi"}));
    // The root has nothing above it.
    models.Open("/", "");
    // What the root holds depends on the machine, so an empty list passes too, and the first entry
    // is read just when there is one.
    EXPECT_TRUE(models.Entries().empty() || models.Entries()[0].strName != kParentEntry);
}

TEST_F(FileBrowserTest, StartsWithTheInitialNameSelectedWhenItIsListed) {
    // The path goes down and up again, so Directory must return it resolved, without "adir/..".
    m_browser.Open(m_dir.File("adir/.."), "b.lem");
    EXPECT_EQ(m_browser.Directory(), m_dir.Path());
    EXPECT_EQ(m_browser.Selected(), 5);
    EXPECT_EQ(m_browser.Name(), "b.lem");
    EXPECT_TRUE(m_browser.NameIsSelection());

    // A name not listed is in the field as if typed.
    m_browser.Open(m_dir.Path(), "new.lem");
    EXPECT_EQ(m_browser.Selected(), -1);
    EXPECT_EQ(m_browser.Name(), "new.lem");
    EXPECT_FALSE(m_browser.NameIsSelection());
}

TEST_F(FileBrowserTest, SelectionMovesWithinTheListingAndFillsTheNameField) {
    m_browser.Open(m_dir.Path(), "");
    struct Step {
        int nDelta;
        int nSelected;
        const char* name;
    };
    // From no selection, down starts at the top and up at the bottom.
    const Step steps[] = {{+1, 0, "../"}, {+1, 1, "adir/"}, {+100, 6, "c.Lem"}, {-1, 5, "b.lem"}, {-100, 0, "../"}};
    // The steps build on each other. From index 1, +100 stops at the last entry, 6; from 5, -100
    // stops at 0.
    for (const Step& s : steps) {
        m_browser.MoveSelection(s.nDelta);
        EXPECT_EQ(m_browser.Selected(), s.nSelected);
        EXPECT_EQ(m_browser.Name(), s.name);
        EXPECT_TRUE(m_browser.NameIsSelection());
    }
    // Opening again drops the selection, which the upward step from nothing needs.
    m_browser.Open(m_dir.Path(), "");
    m_browser.MoveSelection(-1);
    EXPECT_EQ(m_browser.Selected(), 6);

    // Typing highlights the first entry that begins with the text but keeps the text.
    m_browser.SetName("B");
    EXPECT_EQ(m_browser.Selected(), 5);
    EXPECT_EQ(m_browser.Name(), "B");
    EXPECT_FALSE(m_browser.NameIsSelection());
    m_browser.SetName("q");
    EXPECT_EQ(m_browser.Selected(), -1);
    // An emptied field no longer counts as typed text.
    m_browser.SetName("");
    EXPECT_TRUE(m_browser.NameIsSelection());
}

TEST_F(FileBrowserTest, EnteringAFolderAndGoingUpSelectsTheFolderLeft) {
    m_browser.Open(m_dir.Path(), "");
    // Index 1 is adir; the assertion stops the test here, as the checks below need the browser
    // inside it.
    ASSERT_EQ(m_browser.Activate(1), CFileBrowser::kEntered);
    EXPECT_EQ(m_browser.Directory(), m_dir.File("adir"));
    EXPECT_EQ(Names(m_browser), std::vector<std::string>({"../", "deeper/", "inner.lem"}));
    EXPECT_EQ(m_browser.Name(), "");
    EXPECT_EQ(m_browser.Selected(), -1);

    ASSERT_TRUE(m_browser.GoUp());
    EXPECT_EQ(m_browser.Directory(), m_dir.Path());
    EXPECT_EQ(m_browser.Selected(), 1);
    EXPECT_EQ(m_browser.Name(), "adir/");
    EXPECT_TRUE(m_browser.NameIsSelection());

    // The parent entry, and a typed way up, go up the same way.
    for (const char* pszUp : {"", "..", "../", "deeper/../.."}) {
        SCOPED_TRACE(pszUp);
        m_browser.Open(m_dir.File("adir"), "");
        // The empty string stands for choosing entry 0, the parent, while the others are typed.
        // "deeper/../.." goes down one and up two, so all four end in the same folder.
        if (*pszUp)
            m_browser.SetName(pszUp);
        else
            m_browser.Select(0);
        ASSERT_EQ(m_browser.Submit(), CFileBrowser::kEntered);
        EXPECT_EQ(m_browser.Directory(), m_dir.Path());
        EXPECT_EQ(m_browser.Name(), "adir/");
    }

    // The root is its own parent.
    m_browser.Open("/", "");
    // GoUp reports false when there is nowhere to go and leaves the directory alone.
    EXPECT_FALSE(m_browser.GoUp());
    EXPECT_EQ(m_browser.Directory(), "/");
}

TEST_F(FileBrowserTest, SubmittingATypedNameEntersAFolderChoosesAFileOrStays) {
    struct Case {
        std::string typed;
        CFileBrowser::Outcome outcome;
        std::string result;  // the chosen path, or the directory afterwards
        bool bMessage;
    };
    const std::string root = m_dir.Path();
    // "adir/inner" does not exist, so it becomes adir/inner.lem, while "lem" exists and is taken
    // as it is. The slash in "b.lem/" asks for a folder, so the file of that name is refused with
    // a message. An empty name with nothing selected stays without one.
    const Case cases[] = {
        {"b.lem", CFileBrowser::kChosen, root + "/b.lem", false},
        {"adir/inner.lem", CFileBrowser::kChosen, root + "/adir/inner.lem", false},
        {"adir\\inner.lem", CFileBrowser::kChosen, root + "/adir/inner.lem", false},
        {root + "/adir/./deeper/../inner.lem", CFileBrowser::kChosen, root + "/adir/inner.lem", false},
        // Typed names need not match the filter, and may be hidden.
        {"notes.txt", CFileBrowser::kChosen, root + "/notes.txt", false},
        {".hidden.lem", CFileBrowser::kChosen, root + "/.hidden.lem", false},
        // The default extension completes a name that has none, unless the name exists as typed.
        {"adir/inner", CFileBrowser::kChosen, root + "/adir/inner.lem", false},
        {"lem", CFileBrowser::kChosen, root + "/lem", false},
        {"adir", CFileBrowser::kEntered, root + "/adir", false},
        {"adir/deeper/", CFileBrowser::kEntered, root + "/adir/deeper", false},
        {"..", CFileBrowser::kEntered, ParentDirectory(root), false},
        {"missing.lem", CFileBrowser::kStayed, root, true},
        {"b.lem/", CFileBrowser::kStayed, root, true},
        {"", CFileBrowser::kStayed, root, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts each case from the root again, since a case that enters a folder leaves the
        // browser there.
        m_browser.Open(root, "");
        m_browser.SetName(c.typed);
        ASSERT_EQ(m_browser.Submit(), c.outcome);
        EXPECT_EQ(c.outcome == CFileBrowser::kChosen ? m_browser.ChosenPath() : m_browser.Directory(), c.result);
        EXPECT_EQ(!m_browser.Message().empty(), c.bMessage) << m_browser.Message();
        // The same browser has chosen files in earlier cases, so this also shows that an old path
        // does not linger.
        if (c.outcome != CFileBrowser::kChosen) {
            EXPECT_EQ(m_browser.ChosenPath(), "");
        }
    }
}

TEST_F(FileBrowserTest, AnUnreadableFolderShowsNothingWithAReasonAndCanBeLeft) {
    const std::string locked = m_dir.File("Zdir");
    // The reader passed in refuses one folder, which works whichever user runs the test;
    // permission bits would not stop root. The lambda refers to locked, so that string must live
    // as long as the browser.
    CFileBrowser browser(CFileFilter(kLightEnvFilter), "lem",
                         [&](const std::string& dir, std::vector<FileBrowserEntry>* p) {
                             return dir != locked && ReadDirectory(dir, p);
                         });
    // Opening with the folder's name selects it, so Activate below can use Selected instead of a
    // fixed index.
    browser.Open(m_dir.Path(), "Zdir");
    ASSERT_EQ(browser.Activate(browser.Selected()), CFileBrowser::kEntered);
    // The way up is listed even when reading fails; without it the user could not leave by the
    // list.
    EXPECT_EQ(Names(browser), std::vector<std::string>({"../"}));
    EXPECT_FALSE(browser.Message().empty());
    ASSERT_TRUE(browser.GoUp());
    EXPECT_EQ(browser.Message(), "");
    EXPECT_EQ(browser.Name(), "Zdir/");

    // The stale entry shows that a failed read empties the caller's vector instead of leaving old
    // entries.
    std::vector<FileBrowserEntry> entries{{"stale", false}};
    EXPECT_FALSE(ReadDirectory(m_dir.File("no such folder"), &entries));
    EXPECT_TRUE(entries.empty());
}

TEST(FileBrowserPaths, NormaliseAndParent) {
    struct Case {
        const char* base;
        const char* path;
        const char* normalised;
    };
    // Relative paths join the base, absolute ones replace it, and backslashes count as slashes.
    // Going up stops at the root: "/a" with "../../.." gives "/".
    const Case cases[] = {
        {"/a/b", "c", "/a/b/c"},
        {"/a/b", "../c", "/a/c"},
        {"/a", "../../..", "/"},
        {"/a", "/x/./y//z/", "/x/y/z"},
        {"/a", "sub\\f.lem", "/a/sub/f.lem"},
        {"/a", "\\x", "/x"},
        {"/", ".", "/"},
        {"/a/b", "", "/a/b"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalisePath(c.base, c.path), c.normalised) << c.base << " + " << c.path;
    EXPECT_EQ(ParentDirectory("/"), "/");
    EXPECT_EQ(ParentDirectory("/a"), "/");
    EXPECT_EQ(ParentDirectory("/a/b"), "/a");
}
}  // namespace
