# The content readers: level, loadout and mission files, behind the FileLoader.
add_library(kestrova_readers STATIC
  ${CMAKE_CURRENT_LIST_DIR}/FileLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LevelReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadoutReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MissionReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReaderXml.cpp)
target_include_directories(kestrova_readers PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kestrova_readers PUBLIC kestrova_core PkgConfig::TINYXML2 glm::glm)
