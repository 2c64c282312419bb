// Compiles the GUI test executables' precompiled header once; they all reuse it.
#include "support/pch/TestGuiPch.h"
