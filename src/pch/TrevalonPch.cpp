// Compiles the shared precompiled header once; every target reuses it.
#include "pch/TrevalonPch.h"
