#pragma once
// Payloads of the level file's creation events.

#include <string>

#include <glm/glm.hpp>

// A level entry's placement: the row-vector matrix of the file, row i in
// column i of the GLM matrix (rows X, Y, Z the axes, row W the position).
using LevelPlacement = glm::mat4;

// Payload of "CreateWaypoint": the placement and the entry's name, from which
// the receiver takes the waypoint's path. Lives only while it is delivered.
struct WaypointPlacement {
  LevelPlacement placement{1.0f};
  std::string name;
};
