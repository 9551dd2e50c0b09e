#pragma once
// Writers for the generated content. Every writer leaves an unchanged file
// alone, so a rebuild keeps the model times (and the game's mesh caches).

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Canvas.h"
#include "Mesh.h"

namespace gen {

struct NamedPoint {
  std::string name;
  glm::vec3 position;
};

struct Obb {
  glm::vec3 center;
  glm::vec3 size;  // full size
  glm::quat orientation{1, 0, 0, 0};
};

class Output {
public:
  explicit Output(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}

  // An ASCII FBX with one model node (named nodeName) and one child per pivot.
  void Model(const std::string& file, const std::string& nodeName, const Mesh& mesh,
             const std::vector<NamedPoint>& pivots = {});
  void Png(const std::string& file, const Canvas& canvas);
  // The PNG bytes of a canvas (safe to call from several threads at once),
  // and writing bytes made that way.
  static std::string EncodePng(const Canvas& canvas);
  void Encoded(const std::string& file, const std::string& bytes) { Write(file, bytes); }
  // BC1 with a full mip chain.
  void DdsBc1(const std::string& file, const Canvas& canvas);
  void Bounds(const std::string& file, const std::vector<Obb>& boxes);
  void Maneuver(const std::string& file, const std::vector<glm::quat>& steps);

  int written = 0, unchanged = 0;

private:
  void Write(const std::string& file, const std::string& bytes);
  std::filesystem::path root_;
};

}  // namespace gen
