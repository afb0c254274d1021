// Where the program finds its media and where it may write files.
//
// What it is for: starting from any directory. The media directory is "media" under the current
// directory when that exists, else the "media" directory beside the executable, else the
// installed data directory (<prefix>/share/glimmerfall/media beside <prefix>/bin). Files the
// program writes (screenshots, caches) go under the media directory when it can be written, else
// under the user's data directory ($XDG_DATA_HOME/glimmerfall, default ~/.local/share/glimmerfall).
// How it is used: OsFindMediaDirectory() once at start-up; OsWritableDirectoryFor(dir) for each
// directory about to receive a file.
#pragma once

#include <string>

// The directory holding the running executable ("" when unknown).
std::string OsGetExecutableDirectory();
// The first existing candidate, as an absolute path; "<cwd>/media" when none exists.
std::string OsFindMediaDirectory();
// $XDG_DATA_HOME/glimmerfall, or ~/.local/share/glimmerfall ("" when neither is known).
std::string OsGetUserDataDirectory();
// dir itself when files can be created in it; else the same relative place under the user data
// directory (created on demand), e.g. "/opt/gf/media/ScreenShots" -> "<user>/ScreenShots" when
// dir lies under mediaDir; else the user data directory.
std::string OsWritableDirectoryFor(const std::string& dir, const std::string& mediaDir);
