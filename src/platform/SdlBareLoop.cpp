/*
 * Opens a window and, for each frame, drains events, uploads a changed picture, stretches it over
 * the window and presents it on a fixed schedule.
 */
#include "platform/SdlBareLoop.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>

namespace platform {

int RunBareSdlLoop(int frames) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "%s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  // Falls back to a renderer without vertical sync where a synchronised one is not available.
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 320, 240);
  std::vector<uint16_t> pixels(320 * 240);
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < frames; ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    // The pattern shifts by one each frame, so every upload carries new content.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i + frame);
    // The row pitch is 320 pixels of 2 bytes.
    SDL_UpdateTexture(texture, nullptr, pixels.data(), 640);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    // Deadlines count from the start, so lateness does not add up: frame 0 ends at 16666
    // microseconds, frame 59 at exactly one second.
    std::this_thread::sleep_until(start + std::chrono::microseconds((frame + 1) * 1000000LL / 60));
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace platform
