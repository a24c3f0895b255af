// Headers that nearly every test reads, parsed once for the whole suite (a precompiled header the test
// programs share). Only the test framework and the standard library: a window library here would tie
// every test to its definitions.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
