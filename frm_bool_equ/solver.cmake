# The Boolean token evaluator and the truth-table solver (plain C++, no Qt).
add_library(frm_bool_equ_solver STATIC
  ${CMAKE_CURRENT_LIST_DIR}/answer_overview.cc
  ${CMAKE_CURRENT_LIST_DIR}/big_count.cc
  ${CMAKE_CURRENT_LIST_DIR}/bit_program.cc
  ${CMAKE_CURRENT_LIST_DIR}/cover_graph.cc
  ${CMAKE_CURRENT_LIST_DIR}/decision_diagram.cc
  ${CMAKE_CURRENT_LIST_DIR}/diagram_solve.cc
  ${CMAKE_CURRENT_LIST_DIR}/evaluate_token_list.cc
  ${CMAKE_CURRENT_LIST_DIR}/explain_side.cc
  ${CMAKE_CURRENT_LIST_DIR}/formula_diagram.cc
  ${CMAKE_CURRENT_LIST_DIR}/karnaugh_layout.cc
  ${CMAKE_CURRENT_LIST_DIR}/minimum_cover.cc
  ${CMAKE_CURRENT_LIST_DIR}/row_selection.cc
  ${CMAKE_CURRENT_LIST_DIR}/table_text.cc
  ${CMAKE_CURRENT_LIST_DIR}/truth_table_solver.cc
  ${CMAKE_CURRENT_LIST_DIR}/word_buffer.cc
)
target_include_directories(frm_bool_equ_solver PUBLIC ${PROJECT_SOURCE_DIR})
find_package(Threads REQUIRED)
target_link_libraries(frm_bool_equ_solver PUBLIC m_tree_compile Threads::Threads)
# BuDDy (Debian's libbdd-dev) builds the decision diagrams; only this library sees it.
find_path(BUDDY_INCLUDE_DIR bdd.h REQUIRED)
find_library(BUDDY_LIBRARY bdd REQUIRED)
target_include_directories(frm_bool_equ_solver SYSTEM PRIVATE ${BUDDY_INCLUDE_DIR})
target_link_libraries(frm_bool_equ_solver PRIVATE ${BUDDY_LIBRARY})
# The word loops of the bit-parallel evaluation are written for the vectorizer.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/bit_program.cc
  PROPERTIES COMPILE_OPTIONS "-O3")
