#pragma once

#include "Classes/Objects/TOwnedJobWorkers.h"

// The workers that open the carts' files, on behalf of their instance: a page or preset of
// thousands of carts loads on these few threads, and the instance's end drops the waiting loads
// and waits for the running ones before its services go.
TOwnedJobWorkers& CartLoaders();

// Opening a file waits on the disk more than it computes: a few more than the cores would not help
// a cartwall that shares the disk with the players.
constexpr int kCartLoaderCount = 4;
