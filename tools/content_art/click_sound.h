#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t kClickRate = 22000;
constexpr int kClickSamples = 3080;

// Two pieces of stiff board meeting: a short knock of a few damped wooden modes, then a
// fainter second contact as the piece settles. 8-bit unsigned mono, silence at 128.
std::vector<uint8_t> synthesizeClick();
