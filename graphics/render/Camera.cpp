/*
 * Builds a projection from the shared near and far planes and replaces a camera's view.
 */
#include "graphics/render/Camera.h"

#include "platform/math/Math.h"

Camera* ActiveCamera = nullptr;

glm::mat4 CameraProjection(float fieldOfViewDegrees, float aspect) {
  return math::PerspectiveFov(glm::radians(fieldOfViewDegrees), aspect, kCameraNear, kCameraFar);
}

void SetCameraLookTo(Camera* camera, const glm::vec4& eye, const glm::vec4& direction, const glm::vec4& up) {
  // A zero direction gives no axis to look along, so the previous view stays.
  if (!camera || (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f)) return;
  camera->view = math::LookTo(glm::vec3(eye), glm::vec3(direction), glm::vec3(up));
}
