#pragma once
// Precompiled for every test executable: the shared header plus GoogleTest, which every test file
// includes and which costs each compilation seconds.
#include "pch/TrevalonPch.h"

#include <gtest/gtest.h>
