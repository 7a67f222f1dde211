# Manual pages, icons, AppStream metadata and the Debian packages (CPack, DEB generator:
# `bash tools/package.sh`), one per install component: boolequ (the programs, component
# programs), python3-boolequ (the Python module, component python) and libboolequ-dev (the
# headers, archives and CMake package, component dev). The version is the one of project();
# the release date is the date of the newest entry of package/changelog.

set(BOOLEQU_HOMEPAGE "https://boolequ.org/")
set(BOOLEQU_MAINTAINER "The boolequ developers <developers@boolequ.org>")

# The manual pages carry the version and are compressed as Debian installs them
# (gzip -9n: smallest, and no time stamp, so a rebuild gives the same bytes).
find_program(BOOLEQU_GZIP gzip REQUIRED)
set(man_dir ${CMAKE_CURRENT_BINARY_DIR}/man)
set(compressed_pages)
foreach(page boolequ boolequ-cli)
  configure_file(man/${page}.1.in ${man_dir}/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${man_dir}/${page}.1.gz
                     COMMAND ${BOOLEQU_GZIP} -9nkf ${page}.1
                     WORKING_DIRECTORY ${man_dir}
                     DEPENDS ${man_dir}/${page}.1
                     VERBATIM)
  list(APPEND compressed_pages ${man_dir}/${page}.1.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${compressed_pages})

# The rest belongs to the package, which holds both programs.
if(NOT BOOLEQU_BUILD_GUI)
  return()
endif()
include(GNUInstallDirs)
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# PNG icons rendered from the one drawing, resources/boolequ.svg.
set(BOOLEQU_ICON_SIZES 16 22 24 32 48 64 128 256)
set_property(GLOBAL PROPERTY BOOLEQU_ICON_SIZES ${BOOLEQU_ICON_SIZES})  # read by the package test
find_program(BOOLEQU_RSVG_CONVERT rsvg-convert REQUIRED)  # Debian: librsvg2-bin
set(icons)
foreach(size ${BOOLEQU_ICON_SIZES})
  set(icon_dir ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size})
  set(icon ${icon_dir}/boolequ.png)
  # rsvg-convert makes no folders, and only Ninja makes the folders of outputs itself.
  add_custom_command(OUTPUT ${icon}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
                     COMMAND ${BOOLEQU_RSVG_CONVERT} --width ${size} --height ${size}
                             --output ${icon} ${CMAKE_CURRENT_SOURCE_DIR}/resources/boolequ.svg
                     DEPENDS resources/boolequ.svg
                     VERBATIM)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND icons ${icon})
endforeach()
add_custom_target(icons ALL DEPENDS ${icons})

# AppStream metadata, for software centres.
file(STRINGS package/changelog trailer REGEX "^ -- " LIMIT_COUNT 1)
if(NOT trailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "package/changelog: no date in the newest entry's trailer line")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
string(LENGTH "${month}" length)
if(length EQUAL 1)
  set(month 0${month})
endif()
string(LENGTH "${day}" length)
if(length EQUAL 1)
  set(day 0${day})
endif()
set(BOOLEQU_RELEASE_DATE ${year}-${month}-${day})
set(metainfo ${CMAKE_CURRENT_BINARY_DIR}/org.boolequ.boolequ.metainfo.xml)
configure_file(package/org.boolequ.boolequ.metainfo.xml.in ${metainfo} @ONLY)
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# What Debian wants in /usr/share/doc/boolequ: the copyright and the changelog.
set(changelog ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog)
add_custom_command(OUTPUT ${changelog}.gz
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/package/changelog
                           ${changelog}
                   COMMAND ${BOOLEQU_GZIP} -9nf ${changelog}
                   DEPENDS package/changelog
                   VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${changelog}.gz)
install(FILES package/copyright ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The other packages carry them too, each in its own /usr/share/doc/PACKAGE.
set(other_packages dev libboolequ-dev)
if(TARGET _boolequ)
  list(APPEND other_packages python python3-boolequ)
endif()
while(other_packages)
  list(POP_FRONT other_packages component package)
  install(FILES package/copyright ${changelog}.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endwhile()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_PACKAGE_NAME boolequ)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The boolequ developers")
set(CPACK_PACKAGE_CONTACT ${BOOLEQU_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${BOOLEQU_HOMEPAGE})
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Each package's description is its summary line, then the text; lines of at most 80
# characters, as Debian's control files want them. (CPack would put a common
# CPACK_PACKAGE_DESCRIPTION_SUMMARY before every package's text, so none is set.)

# boolequ: the programs.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME boolequ)
string(CONCAT CPACK_DEBIAN_PROGRAMS_DESCRIPTION
       "Boolean equation solver with truth tables\n"
       "Type the left-hand and the right-hand side of a Boolean equation, press\n"
       "Solve, and see the truth table of each side and every assignment of the\n"
       "variables under which the two sides agree. + is OR, * is AND, / is XOR and\n"
       "not(...) is NOT. Equations of up to 30 variables solve. The command\n"
       "boolequ-cli solves equations and compiles expressions from scripts.")
# Besides the libraries that shlibdeps finds: the window icon is an SVG, drawn by Qt's SVG
# icon engine plugin, which the program loads rather than links.
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION math)

# python3-boolequ: the module, for the one minor version of Python whose ABI it has.
set(CPACK_COMPONENTS_ALL programs dev)
if(TARGET _boolequ)
  list(APPEND CPACK_COMPONENTS_ALL python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-boolequ)
  string(CONCAT CPACK_DEBIAN_PYTHON_DESCRIPTION
         "Boolean equation solver for Python 3\n"
         "The module boolequ solves Boolean equations with the solver of the boolequ\n"
         "program: boolequ.solve('a+b*c', 'b+a*c') gives the variables, the exact\n"
         "number of agreeing assignments, the agreeing rows, both truth tables, the\n"
         "Answer lines and the answer overview, and boolequ.explain shows how the\n"
         "solver reads a side.")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${BOOLEQU_PYTHON_VERSION}~), python3 (<< ${BOOLEQU_PYTHON_NEXT_VERSION})")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
endif()

# libboolequ-dev: the headers, the static libraries and the CMake package. Programs that link
# the solve library link BuDDy, GMP and CaDiCaL too.
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libboolequ-dev)
string(CONCAT CPACK_DEBIAN_DEV_DESCRIPTION
       "Boolean equation solver (development files)\n"
       "The headers and static libraries of the engine and the solver of boolequ,\n"
       "with a CMake package: find_package(boolequ) and link boolequ::solver to\n"
       "solve Boolean equations from C++ programs.")
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libbdd-dev, libgmp-dev, libcadical-dev")
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
include(CPack)
