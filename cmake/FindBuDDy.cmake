# Finds BuDDy, the decision diagram library (Debian: libbdd-dev), and defines its imported
# target BuDDy::bdd. The build uses it, and the installed package configuration boolequConfig
# brings it along, so that programs linking the static solve library find the library too.
find_path(BuDDy_INCLUDE_DIR bdd.h)
find_library(BuDDy_LIBRARY bdd)
mark_as_advanced(BuDDy_INCLUDE_DIR BuDDy_LIBRARY)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(BuDDy REQUIRED_VARS BuDDy_LIBRARY BuDDy_INCLUDE_DIR)

if(BuDDy_FOUND AND NOT TARGET BuDDy::bdd)
  add_library(BuDDy::bdd UNKNOWN IMPORTED)
  set_target_properties(BuDDy::bdd PROPERTIES
    IMPORTED_LOCATION "${BuDDy_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${BuDDy_INCLUDE_DIR}")
endif()
