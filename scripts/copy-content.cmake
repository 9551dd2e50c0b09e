# Copies the authored content into the build's content folder.
file(MAKE_DIRECTORY ${DST})
file(COPY ${SRC}/assets/ DESTINATION ${DST}/Assets PATTERN CMakeLists.txt EXCLUDE)
file(COPY ${SRC}/settings/ DESTINATION ${DST}/Settings)
file(COPY ${SRC}/resources/ DESTINATION ${DST}/Resources PATTERN README.md EXCLUDE)
