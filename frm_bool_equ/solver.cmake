# The Boolean token evaluator and the truth-table solver (plain C++, no Qt).
add_library(frm_bool_equ_solver STATIC
  ${CMAKE_CURRENT_LIST_DIR}/big_count.cc
  ${CMAKE_CURRENT_LIST_DIR}/bit_program.cc
  ${CMAKE_CURRENT_LIST_DIR}/evaluate_token_list.cc
  ${CMAKE_CURRENT_LIST_DIR}/row_selection.cc
  ${CMAKE_CURRENT_LIST_DIR}/table_text.cc
  ${CMAKE_CURRENT_LIST_DIR}/truth_table_solver.cc
  ${CMAKE_CURRENT_LIST_DIR}/word_buffer.cc
)
target_include_directories(frm_bool_equ_solver PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(frm_bool_equ_solver PUBLIC m_tree_compile)
# The word loops of the bit-parallel evaluation are written for the vectorizer.
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/bit_program.cc
  PROPERTIES COMPILE_OPTIONS "-O3")
