# Checks the include graph against the layering of the libraries:
#   cmake -DMANIFEST=FILE -DSOURCE_DIR=DIR -P check_layering.cmake
# Each line of the manifest is "LEVEL QT TARGET PATH": a file may include files of its own
# target and of lower levels, nothing of a higher level or of another target of its level, and
# Qt only where QT is 1; no two files of a target (a header with its source counting as one)
# include each other. Fails with one line per offending include.
file(STRINGS ${MANIFEST} entries)
foreach(entry ${entries})
  string(REPLACE " " ";" fields "${entry}")
  list(GET fields 0 level)
  list(GET fields 1 qt)
  list(GET fields 2 target)
  list(GET fields 3 path)
  set(level_of_${path} ${level})
  set(target_of_${path} ${target})
  list(APPEND paths ${path})
  set(qt_of_${path} ${qt})
endforeach()

set(faults "")
foreach(path ${paths})
  file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*$" "\\1;\\2" parts
                         "${line}")
    list(GET parts 0 bracket)
    list(GET parts 1 included)
    if(bracket STREQUAL "<")
      if(included MATCHES "^Qt?[A-Z]" AND NOT qt_of_${path})
        string(APPEND faults "${path}: includes <${included}>, but Qt belongs to the window\n")
      endif()
      continue()
    endif()
    set(other ${SOURCE_DIR}/${included})
    if(NOT DEFINED level_of_${other})
      continue()
    endif()
    # Which file, a header and its source as one, includes which.
    string(REGEX REPLACE "\\.(h|cc)$" "" from_module "${path}")
    string(REGEX REPLACE "\\.(h|cc)$" "" to_module "${other}")
    if(NOT from_module STREQUAL to_module)
      list(APPEND module_includes_${from_module} ${to_module})
    endif()
    if(level_of_${other} GREATER level_of_${path})
      string(APPEND faults "${path}: includes ${included} of ${target_of_${other}}, a higher "
                           "layer than ${target_of_${path}}\n")
    elseif(level_of_${other} EQUAL level_of_${path} AND
           NOT target_of_${other} STREQUAL target_of_${path})
      string(APPEND faults "${path}: includes ${included} of ${target_of_${other}}, beside "
                           "${target_of_${path}} in the same layer\n")
    endif()
  endforeach()
endforeach()

# Two files of one target that include each other.
foreach(path ${paths})
  string(REGEX REPLACE "\\.(h|cc)$" "" module "${path}")
  foreach(other ${module_includes_${module}})
    if(NOT other STRGREATER module)
      continue()  # each pair once
    endif()
    list(FIND module_includes_${other} ${module} back)
    if(back GREATER -1 AND NOT reported_${module}_${other})
      set(reported_${module}_${other} TRUE)
      string(APPEND faults "${module} and ${other}: include each other\n")
    endif()
  endforeach()
endforeach()

list(LENGTH paths count)
if(faults)
  message(FATAL_ERROR "Includes against the layering:\n${faults}")
endif()
message(STATUS "${count} files follow the layering")
