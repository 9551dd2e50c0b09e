/*
 * Sets up the world's event answers by running ten registration functions, one after another, on
 * the same object manager.
 */
#include "world/EventRows.h"

void RegisterWorldRows(ObjectManager& manager) {
  RegisterProjectileRows(manager);
  RegisterDestructionRows(manager);
  RegisterLightRows(manager);
  RegisterWorldObjectRows(manager);
  RegisterShipRows(manager);
  RegisterWeaponRows(manager);
  RegisterCruiserRows(manager);
  RegisterMarkerRows(manager);
  RegisterHudRows(manager);
  RegisterMissionShipRows(manager);
}
