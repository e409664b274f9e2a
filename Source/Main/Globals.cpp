// Every global service and screen object, defined in this one file so that
// they are built in this order and destroyed in the reverse order.
#include "Engine/Back.h"
#include "Engine/Box.h"
#include "Engine/Common.h"
#include "Engine/ControlsManager.h"
#include "Engine/Interlevel.h"
#include "Engine/MeshManager.h"
#include "Engine/PackFile.h"
#include "Engine/ParticlesManager.h"
#include "Engine/Playground.h"
#include "Engine/Random.h"
#include "Engine/SoundManager.h"
#include "Engine/StringsManager.h"
#include "Engine/TextureManager.h"
#include "Engine/TexturedFont.h"
#include "Main/UserFiles.h"

WCHAR g_ExeFolder[MAX_PATH] = {};
WCHAR g_DataFolder[MAX_PATH] = {};
WCHAR g_UserFolder[MAX_PATH] = {};
WCHAR g_TempFilePath[MAX_PATH] = {};

CFileLibrary g_FileLibrary;              // 1
CStringsManager g_StringsManager;        // 2
CControlsManager g_ControlsManager;      // 3
CTexturedFontsManager g_TexturedFontsManager;  // 4
CParticlesManager g_ParticlesManager;    // 5
static CSoundManager s_SoundManager;     // 6, used through g_pSoundManager
CSoundManager* g_pSoundManager = &s_SoundManager;
CBack g_Back;                            // 7
CTextureManager g_TextureManager;        // 8
CMeshManager g_MeshManager;              // 9
CPlayground g_Playground;                // 10
CRandom g_Random;                        // 11
CInterlevel g_Interlevel;                // 12
CBox g_Box;                              // 13
CPeriodicTicks g_Ticker(2000, 10);       // 14
std::vector<UserRecord*> g_Users;       // 15

// The four shared fonts, set by the loading screen.
TexturedFont* g_pFontSmall = nullptr;
TexturedFont* g_pFontMed = nullptr;
TexturedFont* g_pFontOrange = nullptr;
TexturedFont* g_pFontComic = nullptr;
