# The development package (component dev, Debian package libboolequ-dev): the headers of the
# Qt-free libraries under include/boolequ/, each folder as in the sources, their static
# archives (libboolequ_<library>.a), and the CMake package boolequ, with which a program writes
#   find_package(boolequ REQUIRED)
#   target_link_libraries(program PRIVATE boolequ::solver)
# and includes "solve/truth_table_solver.h". BuDDy and the threads library are found again by
# the package's configuration, for the static link.
include(CMakePackageConfigHelpers)

set(libraries m_tree m_macros_diff m_macros_optimize m_tree_compile solve notation overview texts use_cases)
set(header_folders)
foreach(library ${libraries})
  # Installed beside other libraries, the archives carry the project's name.
  set_target_properties(${library} PROPERTIES OUTPUT_NAME boolequ_${library})
  get_target_property(folder ${library} SOURCE_DIR)
  list(APPEND header_folders ${folder})
endforeach()
list(REMOVE_DUPLICATES header_folders)

install(TARGETS ${libraries} solver EXPORT boolequTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)
foreach(folder ${header_folders})
  cmake_path(GET folder FILENAME name)
  install(DIRECTORY ${folder}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/boolequ/${name}
          COMPONENT dev FILES_MATCHING PATTERN "*.h")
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
        DESTINATION ${config_dir} COMPONENT dev)
