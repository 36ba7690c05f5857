#pragma once
// Puts page 0 on the window: the picture, scaled on the CPU to its 4:3
// place (see sharp_scaler.hpp), goes into a streaming ARGB8888 texture of
// exactly that size, which is copied one to one into the place, letterboxed
// in black.

#include <SDL_render.h>

#include <array>
#include <optional>

#include "frontends/window/picture_placement.hpp"
#include "frontends/window/sharp_scaler.hpp"
#include "platform/display_surface.hpp"

namespace lattice {

class Presenter {
 public:
  explicit Presenter(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Draws and shows a frame; the picture is scaled again only when page 0
  // changed since the last frame, the place changed or the texture was lost.
  void present(const Page& page, const std::array<Rgb, 16>& palette, bool pageChanged);

  // The renderer lost its textures (device reset).
  void texturesLost();

 private:
  bool fitTexture(const PicturePlacement& placement);

  SDL_Renderer* renderer_;
  SDL_Texture* picture_ = nullptr;
  std::optional<SharpScaler> scaler_;
  PixelRect place_;
};

}  // namespace lattice
