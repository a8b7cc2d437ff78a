# Sources of the default window icon, for the application description library.
set(MEROVIN_DEFAULT_ICON_SOURCES ${CMAKE_CURRENT_LIST_DIR}/default_icon.cpp)
