#pragma once
// A board as an RGB PNG: each 5-6-5 channel widened to 8 bits by bit replication. Screenshots of
// headless runs and golden images use it.

#include <cstdint>
#include <string>
#include <vector>

std::vector<uint8_t> EncodeBoardPng(const uint16_t* pixels, int pitchBytes, int width, int height);
bool WriteBoardPng(const std::string& path, const uint16_t* pixels, int pitchBytes, int width, int height);
