#pragma once
// The camera record: vertical field of view, view and projection (left-handed,
// depth 0..1, near 10, far 200000). GLM matrices hold the same 16 floats as the
// row-vector matrices the shaders were written for and are uploaded as they are.

#include <glm/glm.hpp>

struct Camera {
  float fieldOfView = 55.0f;  // degrees, vertical
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
};

// The camera the renderer draws with; made by Renderer::Initialize.
extern Camera* ActiveCamera;

constexpr float kCameraNear = 10.0f;
constexpr float kCameraFar = 200000.0f;

glm::mat4 CameraProjection(float fieldOfViewDegrees, float aspect);

// view := look-to matrix from eye along direction; nothing when direction's
// x, y and z are all zero.
void SetCameraLookTo(Camera* camera, const glm::vec4& eye, const glm::vec4& direction, const glm::vec4& up);
