# The whole program for 64-bit Windows, cross-built here with Debian's MinGW-w64 and the Qt that
# scripts/build-windows-qt.sh makes (the preset windows-window). RASTERBOK_QT_WINDOWS names that
# Qt (by default ~/.cache/rasterbok/qt-windows); without it the configure step stops.
#
# Qt's own toolchain file finds Qt and its host tools and loads the project's MinGW-w64 file
# first. Unlike the build without the window, the programs take the C++ runtime as DLLs, the
# same ones the Qt DLLs use, so that one runtime serves the whole process.
# The name given at the first configure step is kept, so that the build reconfigures itself the same.
if(NOT RASTERBOK_QT_WINDOWS_LINK)
  if(DEFINED ENV{RASTERBOK_QT_WINDOWS})
    set(RASTERBOK_QT_WINDOWS_LINK "$ENV{RASTERBOK_QT_WINDOWS}")
  else()
    set(RASTERBOK_QT_WINDOWS_LINK "$ENV{HOME}/.cache/rasterbok/qt-windows")
  endif()
  set(RASTERBOK_QT_WINDOWS_LINK "${RASTERBOK_QT_WINDOWS_LINK}" CACHE PATH "The Qt for Windows (scripts/build-windows-qt.sh)")
endif()
get_filename_component(RASTERBOK_QT_WINDOWS "${RASTERBOK_QT_WINDOWS_LINK}" REALPATH)
set(qt_toolchain "${RASTERBOK_QT_WINDOWS}/lib/cmake/Qt6/qt.toolchain.cmake")
if(NOT EXISTS "${RASTERBOK_QT_WINDOWS}/.rasterbok-complete" OR NOT EXISTS "${qt_toolchain}")
  message(FATAL_ERROR "No Qt for Windows at ${RASTERBOK_QT_WINDOWS}: run scripts/build-windows-qt.sh "
                      "(or set RASTERBOK_QT_WINDOWS to the Qt it made)")
endif()

set(QT_CHAINLOAD_TOOLCHAIN_FILE "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake")
include("${qt_toolchain}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,--no-insert-timestamp")

# The build's own steps (the word list) and the tests run under Wine with Qt's DLLs and the
# runtime's found on WINEPATH.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run-window.sh;${RASTERBOK_QT_WINDOWS};${CMAKE_BINARY_DIR}/wine-prefix")
endif()
