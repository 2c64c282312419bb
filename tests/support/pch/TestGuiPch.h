#pragma once
// Precompiled for the test executables of the GUI libraries: the GUI libraries' header plus GoogleTest.
#include "pch/TrevalonGuiPch.h"

#include <gtest/gtest.h>
