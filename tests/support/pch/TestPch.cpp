// Compiles the test executables' precompiled header once; every test executable reuses it.
#include "support/pch/TestPch.h"
