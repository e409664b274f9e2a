// The current player's progress record (Progress.h).
#include "Engine/Progress.h"

UserProgress g_UserProgress = {};
