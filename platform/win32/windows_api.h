// The Windows API for platform/ alone, without the macros that would rename
// the program's own routines (DeleteFile is one of the DOS services).
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef DeleteFile
#undef CreateFile
#undef FindFirstFile
