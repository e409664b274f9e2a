// Set-up shared by the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// No message boxes and no error log while fuzzing: reports go nowhere.
void FuzzQuietReports();

// Points g_ExeFolder, g_DataFolder and g_TempFilePath at a private temporary
// folder made once per process (removed at exit); g_UserFolder stays empty so
// that nothing is logged. Safe to call on every input.
void FuzzUseTempFolders();

// Writes bytes to a file under that folder (native relative path with '/')
// and returns its path in the game's form.
std::u16string FuzzWriteFile(const std::string& relPath, const uint8_t* data, size_t size);
