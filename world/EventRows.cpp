#include "world/EventRows.h"

void RegisterWorldRows(ObjectManager& manager) {
  RegisterProjectileRows(manager);
  RegisterDestructionRows(manager);
  RegisterLightRows(manager);
  RegisterWorldObjectRows(manager);
}
