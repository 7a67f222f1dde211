# The main window (Qt 6 Widgets) over the solver.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
find_package(Threads REQUIRED)

add_library(frm_bool_equ_window STATIC
  answer_overview_dialog.cc
  answer_overview_dialog.h
  frm_boolean_equ.cc
  frm_boolean_equ.h
  row_view.cc
  row_view.h
  row_view_accessible.cc
  row_view_accessible.h
  solve_models.cc
  solve_models.h
)
set_target_properties(frm_bool_equ_window PROPERTIES AUTOMOC ON)
target_include_directories(frm_bool_equ_window PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(frm_bool_equ_window PUBLIC frm_bool_equ_solver Qt6::Widgets Threads::Threads)
