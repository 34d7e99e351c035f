# The phones' room: its rules, join code and tokens, and its messages, without Qt or I/O.
add_library(rasterbok_room STATIC
  ${CMAKE_CURRENT_LIST_DIR}/join_code.cpp ${CMAKE_CURRENT_LIST_DIR}/join_code.h
  ${CMAKE_CURRENT_LIST_DIR}/phone_json.cpp ${CMAKE_CURRENT_LIST_DIR}/phone_json.h
  ${CMAKE_CURRENT_LIST_DIR}/room.cpp ${CMAKE_CURRENT_LIST_DIR}/room.h)
target_include_directories(rasterbok_room PUBLIC ${PROJECT_SOURCE_DIR})
# The players file's rule for what an answer cell may hold.
target_link_libraries(rasterbok_room PUBLIC rasterbok_files)
