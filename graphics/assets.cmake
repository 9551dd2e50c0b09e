# The asset manager's CPU side: manifest, FBX import and mesh cache, DDS and
# PNG readers, bounds, manoeuvres and waypoints.
pkg_check_modules(ASSIMP REQUIRED IMPORTED_TARGET assimp)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

add_library(kestrova_assets STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AssetManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DdsReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FbxImport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PngReader.cpp)
target_include_directories(kestrova_assets PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrova_assets PUBLIC kestrova_core PkgConfig::TINYXML2 glm::glm
  PRIVATE PkgConfig::ASSIMP PkgConfig::STB)
# The de-duplication of imported vertices is quadratic: keep it optimised in
# every build type so debug and sanitizer runs stay usable.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/FbxImport.cpp PROPERTIES COMPILE_OPTIONS -O2)
