# Injected into the top-level project by scripts/fuzz (CMAKE_PROJECT_INCLUDE): once every library
# target is defined, include this folder's CMakeLists.txt at the end of the top-level directory
# (a deferred call may not add a subdirectory, but it may include a file).
cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL include [[${CMAKE_CURRENT_LIST_DIR}/CMakeLists.txt]])")
