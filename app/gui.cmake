# The window program `boolequ` and the install rules of both programs.

add_executable(boolequ boolequ_main.cc)
target_link_libraries(boolequ PRIVATE frm_bool_equ)
# The window icon is the installed SVG itself, built in as a resource; Qt's SVG module brings
# the icon engine that draws it.
find_package(Qt6 REQUIRED COMPONENTS Svg)
qt_add_resources(boolequ boolequ_icons PREFIX /icons BASE resources FILES resources/boolequ.svg)
target_link_libraries(boolequ PRIVATE Qt6::Svg)

# Shows the window, solves the default equation and saves the window's picture
# (tools/screenshot.sh runs it under Xvfb); not installed.
add_executable(boolequ-screenshot screenshot_main.cc)
target_link_libraries(boolequ-screenshot PRIVATE frm_bool_equ)

include(GNUInstallDirs)
install(TARGETS boolequ boolequ-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/boolequ.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/boolequ.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Read by bash-completion when boolequ-cli is first completed.
install(FILES completion/boolequ-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME boolequ-cli)
