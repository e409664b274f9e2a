// Set-up shared by the fuzz targets (linked into every one of them).
#include "FuzzSupport.h"

#include "Engine/Common.h"
#include "Platform/System.h"

void FuzzQuietReports() {
    // Without a user folder the error log is not written.
    g_UserFolder[0] = 0;
    SetMessageBoxHandler([](const WCHAR*, const WCHAR*, UINT type) { return type == MB_YESNO ? IDYES : IDOK; });
}
