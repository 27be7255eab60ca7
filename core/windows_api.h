// core/windows_api.h: the Windows API as the engine includes it, without the
// rarely used parts and without the min and max macros that would replace
// std::min and std::max. Included only where _WIN32 is defined.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
