# The development package (component dev, Debian package libboolequ-dev): the public header
# include/boolequ/boolequ.h with the headers that it reaches, the static archives of the
# Qt-free libraries (libboolequ_<library>.a), and the CMake package boolequ, with which a
# program writes
#   find_package(boolequ REQUIRED)
#   target_link_libraries(program PRIVATE boolequ::boolequ)
# and includes <boolequ/boolequ.h>. BuDDy, GMP, CaDiCaL and the threads library are found again
# by the package's configuration, for the static link.
include(CMakePackageConfigHelpers)

set(libraries m_tree m_macros_diff m_macros_optimize m_tree_compile solve notation overview texts
              use_cases)
foreach(library ${libraries})
  # Installed beside other libraries, the archives carry the project's name.
  set_target_properties(${library} PROPERTIES OUTPUT_NAME boolequ_${library})
endforeach()

# Everything that the public header needs. The window program owns the name boolequ, so the
# target is named boolequ_api here and boolequ::boolequ in the package.
add_library(boolequ_api INTERFACE)
target_link_libraries(boolequ_api INTERFACE use_cases)
set_target_properties(boolequ_api PROPERTIES EXPORT_NAME boolequ)
add_library(boolequ::boolequ ALIAS boolequ_api)

install(TARGETS ${libraries} solver boolequ_api EXPORT boolequTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)

# The headers that the given headers reach through their quoted includes, themselves among
# them, as paths below the source folder ("solve/solve_types.h"); a quoted include names a
# header by its folder, as every header of the libraries does. Read at configure time, and
# read again when one of them changes.
function(boolequ_reached_headers result)
  set(reached)
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST reached)
      continue()
    endif()
    set(path ${PROJECT_SOURCE_DIR}/${header})
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "The installed headers include ${header}, which does not exist")
    endif()
    list(APPEND reached ${header})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      list(APPEND pending ${included})
    endforeach()
  endwhile()
  set(${result} ${reached} PARENT_SCOPE)
endfunction()

# The public header goes to include/boolequ/boolequ.h, and each header that it reaches to
# include/boolequ/<folder>/, so that a consumer's one include directory is include. The
# quoted includes of boolequ.h are found beside it; those of a header in a folder are written
# from the folder's parent ("solve/solve_types.h" as "../solve/solve_types.h") in the copy
# that is installed, so that no include of ours is looked up in another project's folders.
# The other headers stay internal.
set(public_header use_cases/boolequ.h)
boolequ_reached_headers(installed_headers ${public_header})
set(installed_include_dir ${PROJECT_BINARY_DIR}/installed_include)
file(REMOVE_RECURSE ${installed_include_dir})
foreach(header ${installed_headers})
  file(READ ${PROJECT_SOURCE_DIR}/${header} text)
  if(header STREQUAL public_header)
    set(destination boolequ)
  else()
    cmake_path(GET header PARENT_PATH folder)
    set(destination boolequ/${folder})
    string(REGEX REPLACE "(#[ \t]*include[ \t]*\")([^\"]+\")" "\\1../\\2" text "${text}")
  endif()
  cmake_path(GET header FILENAME name)
  file(WRITE ${installed_include_dir}/${destination}/${name} "${text}")
  install(FILES ${installed_include_dir}/${destination}/${name}
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/${destination} COMPONENT dev)
endforeach()

set(config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/boolequ)
install(EXPORT boolequTargets NAMESPACE boolequ:: DESTINATION ${config_dir} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/boolequConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/boolequConfig.cmake
                              INSTALL_DESTINATION ${config_dir})
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/boolequConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/boolequConfig.cmake
              ${PROJECT_BINARY_DIR}/boolequConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/FindBuDDy.cmake
              ${CMAKE_CURRENT_LIST_DIR}/FindGMP.cmake
              ${CMAKE_CURRENT_LIST_DIR}/FindCaDiCaL.cmake
        DESTINATION ${config_dir} COMPONENT dev)
