// CFileOpenDialog: the in-window file-open dialog (light environments, models), drawn with
// Dear ImGui over the picture.
//
// What it is for: browsing folders for one file of the types a filter names, with a name field
// the user can type a name or a path into. Keyboard: Up/Down (PageUp/PageDown) move through the
// listing and put the entry in the name field, Enter opens the folder or chooses the file the
// field names, Backspace goes up a folder while the field shows the listing's entry (otherwise it
// edits what was typed), Escape cancels. The mouse: a click selects, a double click opens.
// What it is not: the rules of browsing (CFileBrowser, file_browser.h), or blocking: it is drawn
// once per ImGui frame and reports its outcome from Draw; CUiHost::OpenFileDialog hands the
// chosen path to the application after the frame. It does not change the current directory.
// How it is used: Open(request); each ImGui frame while IsOpen(): Draw(); on kChosen read
// GetPath(). Cancel (Escape or the button) reports kCancelled and chooses nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/file_browser.h"

struct ImGuiInputTextCallbackData;

// What a file-open dialog offers, as the program's file-open calls give it.
struct FileOpenRequest {
    std::string strTitle;        // "Open LightEnvMap File"
    std::string strFilter;       // "LightEnvMap Files(*.lem)|*.lem||"
    std::string strStartDir;     // relative to the current directory, or absolute
    std::string strInitialName;  // file name part, may be empty
    std::string strDefaultExt;   // "lem", or empty for none
};

class CFileOpenDialog {
public:
    enum Result { kNone, kChosen, kCancelled };

    void Open(const FileOpenRequest& request);
    bool IsOpen() const { return m_bOpen; }
    Result Draw();
    const std::string& GetPath() const { return m_strPath; }
    // The browser behind the window, for tests that look at what it shows.
    const CFileBrowser* GetBrowser() const { return m_pBrowser.get(); }

private:
    static int FieldCallback(ImGuiInputTextCallbackData* pData);
    void DrawListing(float fHeight, Result* pResult);
    void DrawNameField(Result* pResult);
    void TakeOutcome(CFileBrowser::Outcome outcome, Result* pResult);
    void ShowBrowserName();

    bool m_bOpen = false;
    bool m_bAppearing = false;
    std::string m_strTitle;
    std::unique_ptr<CFileBrowser> m_pBrowser;
    std::string m_strField;           // the name field as ImGui edits it
    bool m_bFieldActive = false;      // the field had the keyboard last frame
    bool m_bShowBrowserName = false;  // the field is to show the browser's name
    bool m_bScrollToSelection = false;
    std::string m_strPath;
};
