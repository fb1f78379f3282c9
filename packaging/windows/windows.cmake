# The Windows game (included by packaging/CMakeLists.txt in a Windows build): a window program
# with its icon and version, and the zip: horotamu.exe, the DLLs it loads, game_files/ and
# HOW-TO-PLAY.txt in one folder.
set(HOROTAMU_WIN_DLL_DIRS "" CACHE STRING "Folders searched for the DLLs the game loads")

set_target_properties(horotamu PROPERTIES WIN32_EXECUTABLE ON)
string(REPLACE "." "," version_commas "${HOROTAMU_VERSION}.0")
set(version_dots "${HOROTAMU_VERSION}.0")
set(manifest ${CMAKE_BINARY_DIR}/horotamu.exe.manifest)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/horotamu.exe.manifest.in ${manifest} @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/windows/horotamu.rc.in ${CMAKE_BINARY_DIR}/horotamu.rc @ONLY)
target_sources(horotamu PRIVATE ${CMAKE_BINARY_DIR}/horotamu.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/horotamu.rc PROPERTIES OBJECT_DEPENDS "${icon_dir}/horotamu.ico;${manifest}")
add_dependencies(horotamu desktop_icons)

install(DIRECTORY ${GAME_FILES_DIR}/ DESTINATION game_files)
# CRLF and a UTF-8 byte-order mark: Notepad before Windows 10 1903 reads a file without one in
# the ANSI code page and garbles the Japanese line.
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/windows/HOW-TO-PLAY.txt how_to_play)
string(ASCII 239 187 191 utf8_bom)
file(WRITE ${CMAKE_BINARY_DIR}/HOW-TO-PLAY.bom "${utf8_bom}${how_to_play}")
configure_file(${CMAKE_BINARY_DIR}/HOW-TO-PLAY.bom ${CMAKE_BINARY_DIR}/HOW-TO-PLAY.txt @ONLY NEWLINE_STYLE CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/windows/HOW-TO-PLAY.txt)
install(FILES ${CMAKE_BINARY_DIR}/HOW-TO-PLAY.txt DESTINATION .)

# Every DLL the program loads, found in HOROTAMU_WIN_DLL_DIRS and followed through the DLLs that
# those load; the system's own DLLs are not in those folders and stay out.
find_program(WIN_OBJDUMP NAMES ${CMAKE_CXX_COMPILER_TARGET}-objdump x86_64-w64-mingw32-objdump objdump)
install(CODE "
  set(dirs \"${HOROTAMU_WIN_DLL_DIRS}\")
  set(todo \"$<TARGET_FILE:horotamu>\")
  set(seen)
  while(todo)
    list(POP_FRONT todo file)
    execute_process(COMMAND \"${WIN_OBJDUMP}\" -p \"\${file}\" OUTPUT_VARIABLE dump)
    string(REGEX MATCHALL \"DLL Name: [^\\n]+\" names \"\${dump}\")
    foreach(line \${names})
      string(REPLACE \"DLL Name: \" \"\" dll \"\${line}\")
      string(STRIP \"\${dll}\" dll)
      string(TOLOWER \"\${dll}\" key)
      list(FIND seen \"\${key}\" known)
      if(known GREATER -1)
        continue()
      endif()
      list(APPEND seen \"\${key}\")
      foreach(d \${dirs})
        if(EXISTS \"\${d}/\${dll}\")
          file(INSTALL \"\${d}/\${dll}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}\")
          list(APPEND todo \"\${d}/\${dll}\")
          break()
        endif()
      endforeach()
    endforeach()
  endwhile()
")

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME horotamu)
set(CPACK_PACKAGE_VERSION ${HOROTAMU_VERSION})
set(CPACK_PACKAGE_FILE_NAME horotamu-${HOROTAMU_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
