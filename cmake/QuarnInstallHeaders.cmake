# Run at install time (cmake --install): copies the public headers into
# PREFIX/QUARN_HEADER_DESTINATION, turning each include of an engine header ("base/ustring.h")
# into the prefixed one ("quarn/base/ustring.h") that resolves under PREFIX/include.
# Expects QUARN_HEADERS (paths below QUARN_SOURCE_ROOT), QUARN_FOLDERS (the engine's top folders,
# joined by "|") and the install variables CMAKE_INSTALL_PREFIX and, optionally, DESTDIR.
set(destination "${QUARN_HEADER_DESTINATION}")
if(NOT IS_ABSOLUTE "${destination}")
  set(destination "${CMAKE_INSTALL_PREFIX}/${destination}")
endif()
set(destination "$ENV{DESTDIR}${destination}")
foreach(h IN LISTS QUARN_HEADERS)
  file(READ "${QUARN_SOURCE_ROOT}/${h}" text)
  string(REGEX REPLACE "(#[ \t]*include[ \t]*\")((${QUARN_FOLDERS})/)" "\\1quarn/\\2" text "${text}")
  set(target "${destination}/${h}")
  # Unchanged headers keep their time stamp, so a user's build does not recompile after a reinstall.
  set(old "")
  if(EXISTS "${target}")
    file(READ "${target}" old)
  endif()
  if(NOT old STREQUAL text)
    message(STATUS "Installing: ${target}")
    file(WRITE "${target}" "${text}")
  else()
    message(STATUS "Up-to-date: ${target}")
  endif()
endforeach()
