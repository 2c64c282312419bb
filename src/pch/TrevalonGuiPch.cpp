// Compiles the GUI libraries' precompiled header once; every GUI library reuses it.
#include "pch/TrevalonGuiPch.h"
