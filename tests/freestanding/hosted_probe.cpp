// SPDX-License-Identifier: MIT
// A hosted header, which the freestanding build must refuse.
#include <vector>

std::vector<int> numbers;
