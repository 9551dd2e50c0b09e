# Effects, screen objects and text: the effect manager, emitters and
# particles with their file reader, mesh and spawn effects, screen objects,
# bitmap fonts and screen text.
add_library(kestrova_effects STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Effect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EffectManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Emitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Font.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshEffect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParticleFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScreenText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpawnEffect.cpp)
target_include_directories(kestrova_effects PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrova_effects PUBLIC kestrova_graphics kestrova_assets kestrova_core PkgConfig::TINYXML2)
