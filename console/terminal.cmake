# The real terminal backend: termios input, ECMA-48 output, signals.
add_library(wortfink_terminal
  ${CMAKE_CURRENT_LIST_DIR}/glyphs.cc
  ${CMAKE_CURRENT_LIST_DIR}/key_decoder.cc
  ${CMAKE_CURRENT_LIST_DIR}/renderer.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal_session.cc
  ${CMAKE_CURRENT_LIST_DIR}/terminal_signals.cc
)
target_link_libraries(wortfink_terminal PUBLIC wortfink_console)
wortfink_warnings(wortfink_terminal)
