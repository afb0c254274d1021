// CFileBrowser: what a file-open dialog shows and does, without drawing anything.
//
// What it is for: the current directory, its listing (the parent entry "..", directories, then the
// files the filter matches; hidden names left out; each group sorted by name without regard to
// case), the selected entry, the name field and what submitting it means: a directory is entered
// (the parent selects the folder left), a file is chosen, anything else is reported and the
// browser stays where it is. Typed names and paths, absolute or relative to the browser's folder,
// are submitted the same way. Arrow keys, Enter, Backspace and typing in a dialog map straight
// onto its operations, so every rule is tested here without a window.
// What it is not: the ImGui window (file_open_dialog.h) or a general file API.
// How it is used:
//   CFileBrowser browser(CFileFilter("LightEnvMap Files(*.lem)|*.lem||"), "lem");
//   browser.Open("media", "grace.lem");   // lists media/, selects grace.lem when it is there
//   browser.MoveSelection(+1);            // the name field follows the selection
//   if (browser.Submit() == CFileBrowser::kChosen) Load(browser.ChosenPath());
// Directories are absolute and lexically normalised ("." and ".." removed, symbolic links kept,
// so going up returns the way the user came). '\' in typed names separates directories too.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/file_filter.h"

struct FileBrowserEntry {
    std::string strName;
    bool bDirectory = false;
};

// The first entry of every listing but the root's: the folder above.
constexpr char kParentEntry[] = "..";

// Reads the entries of a directory (not "." and ".."); false when it cannot be read.
using DirectoryReader = std::function<bool(const std::string& strDir, std::vector<FileBrowserEntry>* pEntries)>;
bool ReadDirectory(const std::string& strDir, std::vector<FileBrowserEntry>* pEntries);

// strPath made absolute against strBase (itself absolute) and lexically normalised.
std::string NormalisePath(const std::string& strBase, const std::string& strPath);
// The directory above an absolute normalised directory; "/" is its own parent.
std::string ParentDirectory(const std::string& strDir);

class CFileBrowser {
public:
    enum Outcome { kStayed, kEntered, kChosen };

    // strDefaultExt (without the dot, may be empty) is added to a typed name that has no
    // extension and does not exist as typed.
    CFileBrowser(CFileFilter filter, std::string strDefaultExt, DirectoryReader reader = ReadDirectory);

    // Lists strStartDir (relative to the current directory) with strInitialName in the name field,
    // selected when the listing has it.
    void Open(const std::string& strStartDir, const std::string& strInitialName);

    const CFileFilter& Filter() const { return m_filter; }
    const std::string& Directory() const { return m_strDir; }
    const std::vector<FileBrowserEntry>& Entries() const { return m_aEntries; }
    // Why the directory shows nothing or the last submit failed; empty when all is well.
    const std::string& Message() const { return m_strMessage; }

    int Selected() const { return m_nSelected; }  // -1 for none
    // Selects an entry (clamped to the listing) and puts its name in the name field; directories
    // get a trailing '/'.
    void Select(int nIndex);
    // From the selection, or from the top (down) or bottom (up) when there is none.
    void MoveSelection(int nDelta);

    const std::string& Name() const { return m_strName; }
    // The user typed: the name field no longer shows the selection.
    void SetName(const std::string& strName);
    // The name field shows the selected entry (or nothing): Backspace then means "go up".
    bool NameIsSelection() const { return m_bNameIsSelection; }

    // Up one directory, selecting the one left; false at the root.
    bool GoUp();
    // What the name field names, relative to the directory or absolute: a directory is entered,
    // a file chosen; a missing name stays with a message. An empty field submits nothing.
    Outcome Submit();
    // Selects an entry and submits it (a double click).
    Outcome Activate(int nIndex);
    const std::string& ChosenPath() const { return m_strChosen; }

private:
    void List(const std::string& strDir);
    void SelectName(const std::string& strName);
    void ClearName();

    CFileFilter m_filter;
    std::string m_strDefaultExt;
    DirectoryReader m_reader;
    std::string m_strDir;
    std::vector<FileBrowserEntry> m_aEntries;
    std::string m_strMessage;
    int m_nSelected = -1;
    std::string m_strName;
    bool m_bNameIsSelection = true;
    std::string m_strChosen;
};
