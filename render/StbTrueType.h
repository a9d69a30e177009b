#pragma once
// stb_truetype from Debian's libstb-dev; its implementation is compiled once, in StbLibraries.cpp.
#include <stb_truetype.h>
