/*
 * Draws the modal file dialog each ImGui frame and passes clicks, keys and typed text to the
 * CFileBrowser that Open creates. An active name field is edited in ImGui's own copy of the text,
 * so a name coming from the browser is flagged in m_bShowBrowserName and inserted by
 * FieldCallback, while an idle field takes it through m_strField. Typed text goes the other way,
 * through SetName. Draw runs the listing, then the field, then the buttons, and closes the popup
 * once there is a result.
 */
#include "platform/ui/file_open_dialog.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

namespace {
constexpr float kWidth = 560.0f, kHeight = 380.0f;
constexpr int kPageRows = 10;
const ImVec4 kMessageColour(0.75f, 0.1f, 0.1f, 1.0f);

// The true asks for key repeat, so a held arrow, page key or Backspace goes on browsing.
bool Pressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), true); }
}  // namespace

void CFileOpenDialog::Open(const FileOpenRequest& request) {
    m_bOpen = true;
    m_bAppearing = true;
    m_strTitle = request.strTitle;
    // A path from an earlier use must not still be in GetPath after a cancel.
    m_strPath.clear();
    m_pBrowser = std::make_unique<CFileBrowser>(CFileFilter(request.strFilter), request.strDefaultExt);
    m_pBrowser->Open(request.strStartDir, request.strInitialName);
    m_strField = m_pBrowser->Name();
    m_bFieldActive = false;
    m_bShowBrowserName = false;
    m_bScrollToSelection = true;
}

void CFileOpenDialog::ShowBrowserName() {
    // An active field keeps its own copy of the text: it takes the new one in its callback.
    if (m_bFieldActive)
        m_bShowBrowserName = true;
    else
        m_strField = m_pBrowser->Name();
    m_bScrollToSelection = true;
}

void CFileOpenDialog::TakeOutcome(CFileBrowser::Outcome outcome, Result* pResult) {
    if (outcome == CFileBrowser::kChosen) {
        m_strPath = m_pBrowser->ChosenPath();
        *pResult = kChosen;
    } else {
        // Entering a folder and staying put both come here: the browser's name may have changed,
        // and the field has to follow it.
        ShowBrowserName();
    }
}

// Static because ImGui takes a plain function pointer; the dialog itself travels in UserData.
int CFileOpenDialog::FieldCallback(ImGuiInputTextCallbackData* pData) {
    CFileOpenDialog* pThis = static_cast<CFileOpenDialog*>(pData->UserData);
    // ImGui raises this event for Up and Down while the field is active; DrawNameField handles the
    // arrows when it is not.
    if (pData->EventFlag == ImGuiInputTextFlags_CallbackHistory) {
        pThis->m_pBrowser->MoveSelection(pData->EventKey == ImGuiKey_UpArrow ? -1 : +1);
        pThis->m_bShowBrowserName = true;
        pThis->m_bScrollToSelection = true;
    }
    if (pThis->m_bShowBrowserName) {
        pThis->m_bShowBrowserName = false;
        const std::string& strName = pThis->m_pBrowser->Name();
        // Going through DeleteChars and InsertChars lets ImGui keep its text length and cursor in
        // step with the buffer.
        pData->DeleteChars(0, pData->BufTextLen);
        pData->InsertChars(0, strName.c_str());
        // The listing's name is replaced by whatever is typed next.
        if (pThis->m_pBrowser->NameIsSelection()) pData->SelectAll();
    }
    return 0;
}

void CFileOpenDialog::DrawListing(float fHeight, Result* pResult) {
    ImGui::BeginChild("##listing", ImVec2(0.0f, fHeight), true);
    const auto& aEntries = m_pBrowser->Entries();
    for (int i = 0; i < (int)aEntries.size(); ++i) {
        const FileBrowserEntry& entry = aEntries[(size_t)i];
        ImGui::PushID(i);
        // Remembered so that SameLine can put the name back over the Selectable, whose own label
        // shows nothing.
        const float fX = ImGui::GetCursorPosX();
        // The name is drawn as plain text: file names may hold ImGui's "##".
        if (ImGui::Selectable("##entry", i == m_pBrowser->Selected(), ImGuiSelectableFlags_AllowDoubleClick)) {
            if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
                TakeOutcome(m_pBrowser->Activate(i), pResult);
            } else {
                m_pBrowser->Select(i);
                ShowBrowserName();
            }
        }
        if (i == m_pBrowser->Selected() && m_bScrollToSelection) ImGui::SetScrollHereY();
        ImGui::SameLine(fX);
        if (entry.bDirectory)
            ImGui::Text("%s/", entry.strName.c_str());
        else
            ImGui::TextUnformatted(entry.strName.c_str());
        ImGui::PopID();
    }
    m_bScrollToSelection = false;
    ImGui::EndChild();
}

void CFileOpenDialog::DrawNameField(Result* pResult) {
    // Keys that mean browsing rather than editing, before the field sees them.
    if (Pressed(ImGuiKey_Backspace) && m_pBrowser->NameIsSelection() && m_pBrowser->GoUp()) ShowBrowserName();
    int nMove = Pressed(ImGuiKey_PageDown) ? kPageRows : Pressed(ImGuiKey_PageUp) ? -kPageRows : 0;
    // The field lets go of the keyboard for a frame or two after Enter; the arrows and Enter still
    // browse then.
    const bool bEnterAside = !m_bFieldActive && Pressed(ImGuiKey_Enter);
    // An active field sends the arrows to FieldCallback, so counting them here as well would move
    // two rows for one key press.
    if (!m_bFieldActive) nMove += Pressed(ImGuiKey_DownArrow) ? 1 : Pressed(ImGuiKey_UpArrow) ? -1 : 0;
    if (nMove) {
        m_pBrowser->MoveSelection(nMove);
        ShowBrowserName();
    }
    // A request flagged while the field was active is still pending if the field lost the keyboard
    // before its callback ran; it is served here.
    if (!m_bFieldActive && m_bShowBrowserName) {
        m_bShowBrowserName = false;
        m_strField = m_pBrowser->Name();
    }
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("File name:");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    // The field keeps the keyboard unless something else is in use (a button, the scroll bar).
    if (!ImGui::IsAnyItemActive()) ImGui::SetKeyboardFocusHere();
    const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll |
                                      ImGuiInputTextFlags_CallbackHistory | ImGuiInputTextFlags_CallbackAlways;
    // FieldCallback runs inside this call, so the browser's selection and name may differ
    // afterwards.
    const bool bEnter = ImGui::InputText("##name", &m_strField, flags, FieldCallback, this);
    m_bFieldActive = ImGui::IsItemActive();
    // A difference means the user typed. After the callback has inserted the browser's name the
    // two are equal, and calling SetName then would mark a selected entry as typed text. While a
    // request is pending the field still holds old text, which must not overwrite the browser's
    // name.
    if (!m_bShowBrowserName && m_strField != m_pBrowser->Name()) m_pBrowser->SetName(m_strField);
    // Comes after SetName, so that Submit works on the text as it stands this frame.
    if (bEnter || bEnterAside) TakeOutcome(m_pBrowser->Submit(), pResult);
}

CFileOpenDialog::Result CFileOpenDialog::Draw() {
    if (!m_bOpen) return kNone;
    const ImGuiViewport* pViewport = ImGui::GetMainViewport();
    // Position and size are set on appearing only, so the user can move and resize the window
    // afterwards.
    ImGui::SetNextWindowPos(pViewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(std::min(kWidth, pViewport->Size.x - 16.0f),
                                    std::min(kHeight, pViewport->Size.y - 16.0f)),
                             ImGuiCond_Appearing);
    // OpenPopup is called once per Open; the popup then stays open by itself until
    // CloseCurrentPopup.
    if (m_bAppearing) {
        ImGui::SetNextWindowFocus();
        ImGui::OpenPopup(m_strTitle.c_str());
    }
    m_bAppearing = false;
    Result result = kNone;
    if (ImGui::BeginPopupModal(m_strTitle.c_str(), nullptr, ImGuiWindowFlags_NoSavedSettings)) {
        ImGui::TextUnformatted("Look in:");
        ImGui::SameLine();
        ImGui::TextUnformatted(m_pBrowser->Directory().c_str());
        // Below the listing: the message, the name field, the file type, the buttons.
        const ImGuiStyle& style = ImGui::GetStyle();
        // Reserves two text lines (message, file type) and two framed rows (name field, buttons)
        // plus one spacing. The listing gets the rest, but at least three lines in a small window.
        const float fBelow = ImGui::GetTextLineHeightWithSpacing() * 2.0f + ImGui::GetFrameHeightWithSpacing() * 2.0f +
                             style.ItemSpacing.y;
        DrawListing(std::max(ImGui::GetContentRegionAvail().y - fBelow, ImGui::GetTextLineHeightWithSpacing() * 3.0f),
                    &result);
        ImGui::TextColored(kMessageColour, "%s", m_pBrowser->Message().c_str());
        // After a double click has chosen a file the field is skipped, so that Enter in the same
        // frame cannot submit again.
        if (result == kNone) DrawNameField(&result);
        ImGui::TextDisabled("Files of type: %s", m_pBrowser->Filter().Description().c_str());
        if (ImGui::Button("Open") && result == kNone) {
            m_pBrowser->SetName(m_strField);
            TakeOutcome(m_pBrowser->Submit(), &result);
        }
        ImGui::SameLine();
        // Tested last, so cancelling wins over a choice made in the same frame.
        if (ImGui::Button("Cancel") || Pressed(ImGuiKey_Escape)) result = kCancelled;
        if (result != kNone) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
    // Entering a folder or a failed submit leaves the result at kNone, which keeps the dialog
    // open.
    if (result != kNone) m_bOpen = false;
    return result;
}
