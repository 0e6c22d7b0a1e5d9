#pragma once
// Smaller copies of textures for SDL's software renderer.
//
// The software renderer samples the nearest texel when it draws triangles, whatever
// the texture's scale mode. A picture drawn smaller than its raster (an SVG raster is
// made at the size step above the drawn size) then loses whole rows and columns of
// texels, and its outlines turn ragged. The device keeps the pixels of each texture
// and, for a draw that shrinks it, draws a copy made at the drawn size with an area
// filter instead. Copies are kept per texture (the most recently used few), so a
// picture drawn at one size frame after frame is filtered once.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng::backend {

class SoftMinifier {
 public:
  explicit SoftMinifier(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SoftMinifier();
  SoftMinifier(const SoftMinifier&) = delete;
  SoftMinifier& operator=(const SoftMinifier&) = delete;

  // Keeps a copy of the RGBA32 pixels texture `t` was made from.
  void Remember(SDL_Texture* t, const SDL_Surface* rgba32);
  // Drops what is kept for `t` (before `t` is destroyed).
  void Forget(SDL_Texture* t);
  // Plans a draw of triangles `idx` of `v` with `t`: returns 0 when the texture can be
  // drawn as it is (nothing shrinks it, or indices out of range, which the renderer
  // refuses), else the number of groups of triangles, each to be drawn with its own
  // texture (a copy filtered down to the size the group's triangles draw it at, or
  // `t`). A nine-slice panel's corners, edges and centre, say, shrink it differently.
  int Plan(SDL_Texture* t, const SDL_Vertex* v, int nv, const int* idx, int ni);
  SDL_Texture* groupTexture(int g) const { return groups_[g].t; }
  const std::vector<int>& groupIndices(int g) const { return groups_[g].idx; }

  // Area-filters straight-alpha RGBA8 pixels from sw x sh down to dw x dh (each no
  // larger than the source); colours are weighted by their alpha, so see-through
  // texels do not darken their neighbours.
  static void Shrink(const uint8_t* src, int sw, int sh, int srcPitch, uint8_t* dst, int dw, int dh, int dstPitch);

 private:
  struct Copy { int w, h; SDL_Texture* t; uint64_t used; };
  struct Entry { int w = 0, h = 0; std::vector<uint8_t> rgba; std::vector<Copy> copies; };
  struct Group { int w = 0, h = 0; SDL_Texture* t = nullptr; std::vector<int> idx; };
  static constexpr size_t kMaxCopies = 8;
  // The copy of `e` (texture `t`) at w x h, made when missing; `t` when that fails.
  SDL_Texture* CopyOf(SDL_Texture* t, Entry& e, int w, int h);
  std::vector<Group> groups_;  // of the last plan; the first groupCount_ are in use
  int groupCount_ = 0;
  SDL_Renderer* renderer_;
  std::unordered_map<SDL_Texture*, Entry> entries_;
  uint64_t clock_ = 0;
};

}  // namespace eng::backend
