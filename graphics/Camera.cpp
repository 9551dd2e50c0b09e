/*
 * Builds left-handed camera matrices: a projection with depth from 0 to 1 and a view stored in the
 * caller's camera.
 */
#include "graphics/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

Camera* ActiveCamera = nullptr;

glm::mat4 CameraProjection(float fieldOfViewDegrees, float aspect) {
  return glm::perspectiveLH_ZO(glm::radians(fieldOfViewDegrees), aspect, kCameraNear, kCameraFar);
}

void SetCameraLookTo(Camera* camera, const glm::vec4& eye, const glm::vec4& direction, const glm::vec4& up) {
  // A zero direction cannot be normalised, so the previous view stays.
  if (!camera || (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f)) return;
  const glm::vec3 e(eye);
  camera->view = glm::lookAtLH(e, e + glm::vec3(direction), glm::vec3(up));
}
