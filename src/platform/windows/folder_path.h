// The whole path of an entry of a Folder, for the Windows file units.
#pragma once

#include "platform/file_system.h"
#include "platform/windows/wide_path.h"

// `name` (UTF-8) in `folder`; false when it does not decode or does not fit.
bool JoinFolderPath(const Folder& folder, const char* name, WidePath& joined);

// Opens the folder at `path` (made whole, the \\?\ form) as a Folder of the file units.
bool OpenFolderAtPath(const WidePath& path, Folder& folder);
