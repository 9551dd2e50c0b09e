/*
 * Implements reference counting and the transform of an object. Position, scale and orientation
 * are stored apart and combined into a matrix on request. SetTransform and SetPosition also
 * overwrite the previous values, while the turning methods change the current orientation only.
 */
#include "core/Object.h"

#include "core/RenderRecord.h"

void Object::AddRef(std::string_view) { ++refCount; }

int Object::Release(std::string_view) {
  // The count is copied to a local because the member is gone once the object deletes itself. A
  // new object starts at 1, so its creator holds the first reference.
  const int left = --refCount;
  if (left == 0) delete this;
  return left;
}

glm::vec3* Object::GetPosition(glm::vec3* out) const {
  *out = position;
  return out;
}

glm::mat4* Object::GetWorldMatrix(glm::mat4* out) const {
  *out = math::ScaleRotateTranslate(scale, orientation, position);
  return out;
}

glm::mat4 Object::GetWorldXMMatrix() const { return math::ScaleRotateTranslate(scale, orientation, position); }

void Object::SetTransform(const glm::mat4* m) {
  math::Decompose(*m, scale, orientation, position);
  previousPosition = position;
  previousOrientation = orientation;
}

void Object::SetPosition(const glm::vec3* p) {
  position = *p;
  previousPosition = *p;
}

glm::quat* Object::GetOrientation(glm::quat* out) const {
  *out = orientation;
  return out;
}

glm::vec3* Object::GetForward(glm::vec3* out) const {
  *out = math::Rotate(glm::vec3(0, 0, 1), orientation);
  return out;
}

void Object::Rotate(const glm::vec3* axis, float angle) {
  if (*axis == glm::vec3(0.0f)) return;
  // Normalising after each turn stops rounding errors from building up in the quaternion.
  orientation = glm::normalize(math::QuaternionThen(orientation, math::AxisAngle(*axis, angle)));
}

void Object::RotateTowards(const glm::vec3* direction, float maxAngle) {
  glm::vec3 forward;
  GetForward(&forward);
  const glm::vec3 axis = math::SafeNormalize(glm::cross(forward, *direction));
  if (axis == glm::vec3(0.0f)) return;
  float angle = math::AngleBetween(forward, *direction);
  if (angle < 0.01f) return;
  // With 0.8 rad to go and a maxAngle of 0.1, this call turns 0.1.
  angle = glm::clamp(angle, -maxAngle, maxAngle);
  orientation = glm::normalize(math::QuaternionThen(orientation, math::AxisAngle(axis, angle)));
}

void Object::SetScale(const glm::vec3* s) {
  scale = *s;
  // Objects without a record keep the scale only.
  if (RenderRecord* record = GetRenderRecord()) {
    record->world[0][0] = s->x;
    record->world[1][1] = s->y;
    record->world[2][2] = s->z;
  }
}
