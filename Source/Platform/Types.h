// Fixed-width types, result codes and the short type names (BYTE, WORD,
// DWORD, HRESULT and the like) the code uses throughout. `long` is 64-bit on
// this platform, so nothing here or in any file format uses it: every width
// is spelled out.
#pragma once

#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using BOOL = int32_t;
using HRESULT = int32_t;
using WCHAR = char16_t;  // all text and paths are UTF-16

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#ifndef MAX_PATH
#define MAX_PATH 260
#endif

// The screen the game is drawn for: its back buffer, and its window's client
// area, whatever size the window really has (the picture is letterboxed).
constexpr int32_t kScreenWidth = 1024, kScreenHeight = 768;
// Its centre: the point the game zooms about and opens its layers at.
constexpr int32_t kScreenCentreX = kScreenWidth / 2, kScreenCentreY = kScreenHeight / 2;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
// The bounded text functions' "result was cut to fit" code.
constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007Au);
constexpr HRESULT STRSAFE_E_INVALID_PARAMETER = static_cast<HRESULT>(0x80070057u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
