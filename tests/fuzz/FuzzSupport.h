// Set-up shared by the fuzz targets.
#pragma once

// No message boxes and no error log while fuzzing: reports go nowhere.
void FuzzQuietReports();
